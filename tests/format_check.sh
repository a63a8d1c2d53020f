#!/usr/bin/env bash
# The tree keeps one C++ style: every C++ file of the project is as clang-format leaves it,
# and no folder's private header is included from outside it.
#   format_check.sh SOURCE_DIR
# In a git checkout the files are the tracked ones; elsewhere (a release tarball) every C++
# file under the source folders.
set -uo pipefail
top=${1:?usage: format_check.sh SOURCE_DIR}
cd "$top" || exit 2
command -v clang-format >/dev/null || { echo "FAIL: clang-format is not installed"; exit 1; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find src tests bench tools fuzz resources -name '*.cpp' -o -name '*.h')
fi
[ ${#files[@]} -gt 0 ] || { echo "FAIL: no C++ files found under $top"; exit 1; }
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "FAIL: the files above are not formatted; run clang-format -i on them"
  exit 1
fi
# Headers under src/ are included by their path from src/, the one include directory. A header
# that its own folder includes by its bare name instead is that folder's alone: nothing else
# may name it by its path.
leaked=0
for header in "${files[@]}"; do
  case $header in src/*.h) ;; *) continue ;; esac
  folder=${header%/*}
  grep -qsF "#include \"${header##*/}\"" "$folder"/*.cpp "$folder"/*.h || continue
  if grep -nF "#include \"${header#src/}\"" "${files[@]}"; then
    echo "FAIL: ${header#src/} is private to $folder/ and included from outside it above"
    leaked=1
  fi
done
[ "$leaked" -eq 0 ] || exit 1
# Every test gets a home folder of its own through jogak_add_test: a bare add_test would run
# in the tester's home.
if grep -n '^[[:space:]]*add_test(' tests/CMakeLists.txt | grep -v 'JOGAK_OWN_HOME'; then
  echo "FAIL: tests/CMakeLists.txt registers the tests above with add_test, not jogak_add_test"
  exit 1
fi
echo "PASS: ${#files[@]} files as clang-format leaves them, no private header included from outside its folder, every test in a home of its own"
