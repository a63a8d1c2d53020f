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

# The tables the build made are read beside the tool for the first board of their shape: the
# first 4 x 4 line already searches with them (a budget in positions would be the same; here
# there is none, so that the answer is the proof).
stats=$(printf '4 4 13 6 8 12 15 14 0 10 11 7 4 5 9 1 3 2\n' | "$tool" --budget-ms 100000 --stats)
matches "the first 4 x 4 board searches with the build's tables" "$stats" '^57 [LRUD]{57} # shortest .* tables=yes$'

"$tool" --help > /dev/null
check "--help succeeds" "$?" 0
"$tool" --budget-ms > /dev/null 2>&1
check "a budget without its number is refused" "$?" 2
"$tool" --shortest --budget-ms 5 > /dev/null 2>&1
check "--shortest and a budget together are refused" "$?" 2

# Input that is no board: one short error line each, as soon as it is seen, and the tool goes on
# from the next newline. Each case: what, the input (printf format), the lines expected.
solved='1 L'
while IFS='|' read -r what format expected; do
  mapfile -t lines < <(printf "$format" | "$tool" 2>&1)
  got=$(IFS='|'; echo "${lines[*]}")
  matches "$what" "$got" "^$expected\$"
done <<'CASES'
a NUL inside a number|7 0\0junk 8\n3 3 1 2 3 4 5 6 7 0 8\n|error: [^|]{1,100}\|1 L
a letter|3 3 1 2 3 4 5 6 7 x 8\n3 3 1 2 3 4 5 6 7 0 8\n|error: [^|]{1,100}\|1 L
a line no board is as long as|3 3 %05000d\n3 3 1 2 3 4 5 6 7 0 8\n|error: [^|]{1,100}\|1 L
a word of thousands of digits, on a line of less than the longest|3 3 1 2 3 4 5 6 7 0 8%03000d\n3 3 1 2 3 4 5 6 7 0 8\n|error: [^|]{1,100}\|1 L
the last line without its newline|3 3 1 2 3 4 5 6 7 0 8|1 L
CASES
mapfile -t lines < <(head -c 16000000 /dev/zero | "$tool")
check "NUL bytes without a newline: one line" "${#lines[@]}" 1
matches "NUL bytes without a newline: an error" "${lines[0]:-}" '^error: .{1,100}$'

# The memory a line of digits takes does not grow with it: 64 MB of them cost what 4 kB do,
# and the board on the next line is still answered.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
peak() {
  { head -c "$1" /dev/zero | tr '\0' 7; printf '\n3 3 1 2 3 4 5 6 7 0 8\n'; } |
    /usr/bin/time -f %M -o "$work/peak-$1" "$tool" > "$work/out-$1"
}
peak 4000
peak 64000000
small=$(cat "$work/peak-4000" 2>/dev/null)
large=$(cat "$work/peak-64000000" 2>/dev/null)
check "the line after 4 kB of digits is answered" "$(tail -1 "$work/out-4000")" "$solved"
check "the line after 64 MB of digits is answered" "$(tail -1 "$work/out-64000000")" "$solved"
if [[ ! "$small" =~ ^[0-9]+$ || ! "$large" =~ ^[0-9]+$ ]]; then
  echo "FAIL: no peak memory measured (/usr/bin/time gave '$small' and '$large')"
  failed=1
elif (( large <= small + 4096 )); then
  echo "PASS: 64 MB of digits on one line: peak $large kB against $small kB for 4 kB"
else
  echo "FAIL: 64 MB of digits on one line took $large kB against $small kB for 4 kB"
  failed=1
fi

[[ $failed -eq 0 ]] && echo "PASS: board-solve" || echo "FAIL: board-solve"
exit $failed
