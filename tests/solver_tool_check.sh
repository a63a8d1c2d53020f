#!/usr/bin/env bash
# board-solve's output: one line for each board in the input, in order; the number of moves
# and as many letters; an error line for a line that is not a board, and the tool goes on.
#   solver_tool_check.sh BOARD_SOLVE
set -uo pipefail
tool=${1:?usage: solver_tool_check.sh BOARD_SOLVE}
failed=0
check() {
  if [[ "$2" == "$3" ]]; then echo "PASS: $1"; else echo "FAIL: $1: got '$2', expected '$3'"; failed=1; fi
}
matches() {
  if [[ "$2" =~ $3 ]]; then echo "PASS: $1"; else echo "FAIL: $1: '$2' does not match '$3'"; failed=1; fi
}

input='# a comment, then a blank line

3 3  1 2 3  4 5 6  7 0 8
3 3  1 2 3  4 5 6  7 8 0
3 3  2 1 3  4 5 6  7 8 0
4 4  1 2 3
31 1  1 0
  # an indented comment
two words
3 3  1 2 3  4 5 6  0 7 8
3 3  8 6 7  2 5 4  3 0 1'
mapfile -t lines < <(printf '%s\n' "$input" | "$tool")
check "one line for each board" "${#lines[@]}" 8
check "the tile right of the blank slides left" "${lines[0]}" "1 L"
check "a board at home" "${lines[1]}" "0 "
for i in 2 3 4 5; do matches "line $((i + 1)) refused" "${lines[$i]}" '^error: .+'; done
check "two tiles slide left" "${lines[6]}" "2 LL"
# The farthest 3 x 3 position: the count must agree with the letters.
if [[ "${lines[7]}" =~ ^([0-9]+)\ ([LRUD]*)$ ]]; then
  check "the count is the number of letters" "${BASH_REMATCH[1]}" "${#BASH_REMATCH[2]}"
else
  check "a board's line" "${lines[7]}" "COUNT LETTERS"
fi

stats=$(printf '3 3 1 2 3 4 5 6 7 0 8\n' | "$tool" --shortest --stats)
matches "--stats appends the proof and the figures" "$stats" '^1 L # shortest nodes=[0-9]+ ms=[0-9.]+ tables=(yes|no)$'
stats=$(printf '3 3 1 2 3 4 5 6 7 0 8\n' | "$tool" --budget-ms 0 --tables --stats)
matches "a budget of nothing still answers" "$stats" '^1 L # (shortest|unproven) nodes=[0-9]+ ms=[0-9.]+ tables=yes$'

"$tool" --help > /dev/null
check "--help succeeds" "$?" 0
"$tool" --budget-ms > /dev/null 2>&1
check "a budget without its number is refused" "$?" 2
"$tool" --shortest --budget-ms 5 > /dev/null 2>&1
check "--shortest and a budget together are refused" "$?" 2

[[ $failed -eq 0 ]] && echo "PASS: board-solve" || echo "FAIL: board-solve"
exit $failed
