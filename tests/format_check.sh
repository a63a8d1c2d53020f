#!/usr/bin/env bash
# The tree keeps one C++ style: every C++ file of the project is as clang-format leaves it.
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
echo "PASS: ${#files[@]} files as clang-format leaves them"
