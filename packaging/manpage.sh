#!/bin/sh
# Writes a gzipped manual page from a program's --help, so the page never disagrees with it.
#   manpage.sh PROGRAM SECTION SUMMARY BUILD_PACK OUT.gz
# The build tree's pack path is left out of the page: an installed program has its own pack.
set -eu
exe=$1 section=$2 summary=$3 build_pack=$4 out=$5
name=$(basename "$exe")
upper=$(echo "$name" | tr 'a-z' 'A-Z')
{
    echo ".TH $upper $section \"\" \"Honeytale\" \"Honeytale\""
    echo ".SH NAME"
    echo "$name \\- $summary"
    echo ".SH DESCRIPTION"
    echo ".nf"
    "$exe" --help | sed -e "s|$build_pack|the build tree's content/demo|g" \
        -e 's/\\/\\e/g' -e "s/^\\./\\\\\\&./" -e "s/^'/\\\\\\&'/"
    echo ".fi"
} | gzip -9n >"$out"
