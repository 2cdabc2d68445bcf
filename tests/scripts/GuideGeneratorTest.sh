#!/usr/bin/env bash
# velosta_guidegen on sources a writer can get wrong, and twice on one source: bad input is named by its line with a
# non-zero status, and the same source gives the same PDF byte for byte.
set -uo pipefail
guidegen=$1
root=$(mktemp -d /tmp/velosta-guidegen-XXXXXX)
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs the generator on a source that must be refused with a message that holds the text expected.
refused() {
  local what=$1 source=$2 expected=$3
  "$guidegen" en "$source" "$root/out.pdf" 2>"$root/err"
  local status=$?
  if [ "$status" -ne 1 ]; then fail "$what: status $status"; fi
  grep -qF -- "$expected" "$root/err" || fail "$what: said \"$(cat "$root/err")\", not \"$expected\""
  [ ! -e "$root/out.pdf" ] || fail "$what: a guide was written"
}

printf '# Guide\n\nSome text.\n\n## First\n\nMore.\n' >"$root/no-contents.txt"
refused "a section and no contents" "$root/no-contents.txt" "no-contents.txt:5: a section (## text) but no @contents"
printf '# Guide\n@contents Contents\n## A\ntext \xff\xfe here\n' >"$root/bytes.txt"
refused "bytes that are no UTF-8" "$root/bytes.txt" "bytes.txt:4: invalid UTF-8"
printf '# Guide\n@contents Contents\n## A\nan overlong slash \xc0\xaf\n' >"$root/overlong.txt"
refused "an overlong form" "$root/overlong.txt" "overlong.txt:4: invalid UTF-8"

printf '# Guide\n@contents Contents\n## A\nCaf\xc3\xa9 text.\n### B\n- an item\n' >"$root/good.txt"
"$guidegen" en "$root/good.txt" "$root/first.pdf" || fail "a good source was refused"
sleep 1.1  # a second later: a date or time in the file would differ
"$guidegen" en "$root/good.txt" "$root/second.pdf" || fail "a good source was refused"
cmp -s "$root/first.pdf" "$root/second.pdf" || fail "the same source gave two different files"

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
