#!/usr/bin/env bash
# scripts/run on a copy of itself among stand-ins for the package check, the build and the job: a second run with
# nothing changed checks neither the packages nor the build; a changed source runs the build again, a changed
# package list both.
set -euo pipefail
source_dir=$1
root=$(mktemp -d /tmp/velosta-run-stamps-XXXXXX)
trap 'rm -rf "$root"' EXIT
repo=$root/repo log=$root/log
mkdir -p "$repo/scripts" "$repo/source" "$root/bin"
cp "$source_dir/scripts/run" "$repo/scripts/run"
printf '#!/usr/bin/env bash\necho install-deps >>"%s"\n' "$log" >"$repo/scripts/install-deps"
printf '#!/usr/bin/env bash\necho "cmake $*" >>"%s"\n' "$log" >"$root/bin/cmake"
echo 'int main() { return 0; }' >"$repo/source/main.cpp"
build=$repo/build/default
mkdir -p "$build/plugins" "$build/host" "$build/testing/plotter"
touch "$build/CMakeCache.txt" "$build/Makefile" "$build/plugins/Velosta" "$build/testing/plotter/simplotter" \
  "$build/testing/plotter/cutcheck"
printf '#!/usr/bin/env bash\necho "vhost ran" >>"%s"\n' "$log" >"$build/host/vhost"
chmod +x "$repo/scripts/run" "$repo/scripts/install-deps" "$root/bin/cmake" "$build/host/vhost"

failures=0
# Runs the job (with arguments, so that only the host runs) and compares what it checked with what is expected.
run() {
  local expected=$1 what=$2
  : >"$log"
  PATH="$root/bin:$PATH" DISPLAY=:0 "$repo/scripts/run" --list-menus >/dev/null
  local checked
  checked=$(grep -v '^vhost ran$' "$log" | sed 's/^cmake --build .*/build/' | tr '\n' ' ' || true)
  grep -q '^vhost ran$' "$log" || { echo "FAIL: $what: the host did not run"; failures=$((failures + 1)); }
  if [ "$checked" != "$expected" ]; then
    echo "FAIL: $what: checked \"$checked\", expected \"$expected\""
    failures=$((failures + 1))
  fi
}
run "install-deps build " "the first run"
run "" "a second run with nothing changed"
echo '// changed' >>"$repo/source/main.cpp"
run "build " "a run after a source changed"
touch -d '2000-01-01' "$repo/source/main.cpp"
run "build " "a run after a source's time went back"
touch "$build/host/vhost"
run "build " "a run after the host was built by another command"
echo '# another package' >>"$repo/scripts/install-deps"
run "install-deps build " "a run after the package list changed"
run "" "the run after that"
[ $failures -eq 0 ] && echo "passed" || exit 1
