#!/bin/sh
# Building the game target alone makes what it shows and checks what it loads: in a freshly
# configured build folder (the same generator, compiler and build type), zelvana's commands run
# the scrambler, the art packer, the synthesizer and the data checker, and their outputs are its
# inputs. In the
# built folder the files those steps list are there.
#
#   game_target_check.sh SOURCE_DIR BUILT_DIR SCRATCH_DIR CXX_COMPILER BUILD_TYPE
set -eu
src=$1 built=$2 scratch=$3 cxx=$4 type=$5

fail() { echo "game target check: $*" >&2; exit 1; }

rm -rf "$scratch"
cmake -S "$src" -B "$scratch" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE="$type" \
  -DZV_BUILD_BENCH=OFF > "$scratch.configure.log" 2>&1 || { cat "$scratch.configure.log"; fail "configure failed"; }

# every command a build of zelvana alone runs (a dry run would stop at CMake's glob check)
plan=$(ninja -C "$scratch" -t commands zelvana)
for tool in config_scrambler/config_scrambler zv_art_pack zv_synth zv_check_data; do
  echo "$plan" | grep -q "run_tool.cmake -- [^ ]*/$tool " || fail "building zelvana alone does not run $tool"
done
inputs=$(ninja -C "$scratch" -t inputs zelvana)
for out in resources/.art-outputs resources/.audio-outputs data/data_check; do
  echo "$inputs" | grep -qx "$out" || fail "zelvana does not depend on $out"
done
ninja -C "$scratch" -t query data/data_check | grep -qx "    data_check.stamp" ||
  fail "the data check target does not make its stamp"
rm -rf "$scratch" "$scratch.configure.log"

# What the steps made, where the game looks for it.
[ -f "$built/data_check.stamp" ] || fail "no data check stamp in $built"
grep -q '^Atlases/index.txt$' "$built/resources/.art-outputs" || fail "the art lists no atlas index"
for list in .art-outputs .audio-outputs; do
  n=0
  while IFS= read -r f; do
    [ -f "$built/resources/$f" ] || fail "$f is listed in $list but missing"
    n=$((n + 1))
  done < "$built/resources/$list"
  [ "$n" -gt 0 ] || fail "$list lists nothing"
done
grep -q '\.wav$' "$built/resources/.audio-outputs" || fail "no sound among the audio outputs"
echo "zelvana alone builds the art, the sounds and the data check"
