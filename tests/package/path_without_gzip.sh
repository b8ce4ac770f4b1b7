#!/bin/sh
# Makes the directory $1 a view of the programs on PATH without gzip: a symbolic link to each of them but gzip,
# the first of each name as PATH finds it. With PATH set to that directory alone, a build runs as on a host
# without gzip.
set -eu
view=$1
rm -rf "$view"
mkdir -p "$view"
IFS=:
for directory in $PATH; do
  for program in "$directory"/*; do
    name=${program##*/}
    if [ "$name" != gzip ] && [ -f "$program" ] && [ -x "$program" ] && [ ! -e "$view/$name" ]; then
      ln -s "$program" "$view/$name"
    fi
  done
done
if [ -e "$view/gzip" ] || [ ! -e "$view/sh" ]; then
  echo "$view is no view of PATH without gzip" >&2
  exit 1
fi
