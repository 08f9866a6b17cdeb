#!/bin/sh
# Planted faults: proof that the play bot can fail. Each patch in tests/mutants/ plants one fault a
# player would notice (a wrong branch, a doubled or lost reward, a skipped page, ...). One at a
# time, it is applied to a scratch copy of the tree; only the source files it touches are compiled
# again (with the build's own flags, into the scratch folder) and put into copies of the build's
# libraries, and the play bot is linked against them; then the bot plays a few seeds, each until
# its first failure. The unpatched control runs first and must be clean.
#
#   tools/mutants.sh [--seeds A-B] [--hours H] [--build DIR] [NAME...]
#       defaults: seeds 1-3, 1 hour of play each, build/, every patch (NAME: a patch's file name
#       without ".patch")
#
# Prints a table: fault, caught or missed, failures seen, the first failure. Exit status 1 when the
# control fails, a fault is missed or a patch no longer applies (named), else 0.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seeds=1-3
hours=1
build="$root/build"
while [ $# -gt 0 ]; do
    case $1 in
    --seeds) seeds=$2; shift 2 ;;
    --hours) hours=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    -h | --help)
        # The comment above is the help; nothing is built.
        awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"
        exit 0
        ;;
    --) shift; break ;;
    -*) echo "mutants.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
    esac
done
if [ $# -eq 0 ]; then
    set --
    for patch in "$root"/tests/mutants/*.patch; do set -- "$@" "$(basename "$patch" .patch)"; done
fi

cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j "${HONEYTALE_JOBS:-2}" --target honeytale_playbot honeytale_sim_app honeytale_demo_pack >/dev/null
[ -f "$build/compile_commands.json" ] || { echo "mutants.sh: $build has no compile_commands.json" >&2; exit 2; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/honeytale-mutants.XXXXXX")
trap 'rm -rf "$scratch"' EXIT INT TERM
# The bot's store: memory-backed files where there are any.
bot_tmp=${TMPDIR:-/tmp}
[ -d /dev/shm ] && bot_tmp=/dev/shm

# Plays the seeds with a bot binary; prints "FAILURES<TAB>FIRST FAILURE".
play() {
    TMPDIR=$bot_tmp "$1" --seeds "$seeds" --hours "$hours" --stop-at-first-failure --quiet \
        --trace-dir "$scratch" >"$scratch/bot.out" 2>&1 || true
    failures=$(sed -n 's/^invariant failures: //p' "$scratch/bot.out" | tail -1)
    first=$(sed -n 's/^  failure: //p' "$scratch/bot.out" | head -1)
    [ -n "$failures" ] || { failures=error; first=$(tail -1 "$scratch/bot.out"); }
    printf '%s\t%s\n' "$failures" "$first"
}

# Applies one patch to a fresh copy of the tree and links a bot with the files it touches compiled
# again. Prints the bot's path; fails naming the patch when it does not apply.
rebuild() {
    name=$1
    patch="$root/tests/mutants/$name.patch"
    [ -f "$patch" ] || { echo "mutants.sh: no patch $patch" >&2; return 1; }
    tree="$scratch/tree"
    rm -rf "$tree" "$scratch/obj"
    mkdir -p "$tree" "$scratch/obj"
    for part in engine game host apps tests; do cp -a "$root/$part" "$tree/"; done
    if ! patch -p1 -d "$tree" --forward --batch --silent <"$patch" >"$scratch/patch.out" 2>&1; then
        echo "mutants.sh: the patch $name.patch no longer applies to the tree:" >&2
        cat "$scratch/patch.out" >&2
        return 1
    fi
    python3 - "$root" "$build" "$tree" "$scratch" "$patch" <<'EOF'
import json, os, re, shlex, subprocess, sys
root, build, tree, scratch, patch = sys.argv[1:]
touched = re.findall(r'^\+\+\+ b/(\S+)', open(patch, encoding='utf-8').read(), re.M)
for path in touched:
    if not path.endswith('.cpp'):
        sys.exit('mutants.sh: %s touches %s: only source files are rebuilt' % (os.path.basename(patch), path))
commands = json.load(open(os.path.join(build, 'compile_commands.json')))
libs = {}
for path in touched:
    source = os.path.join(root, path)
    entry = next((c for c in commands if os.path.realpath(c['file']) == os.path.realpath(source)), None)
    if entry is None:
        sys.exit('mutants.sh: %s is not compiled by the build' % path)
    args = shlex.split(entry['command']) if 'command' in entry else list(entry['arguments'])
    out = args[args.index('-o') + 1]
    obj = os.path.join(scratch, 'obj', os.path.basename(out))
    args[args.index('-o') + 1] = obj
    args = [os.path.join(tree, path) if a == entry['file'] or a == source else a for a in args]
    subprocess.run(args, cwd=entry['directory'], check=True)
    # The object's library: the target folder "<name>.dir" holds it; the archive is lib<name>.a.
    target = re.search(r'([^/]+)\.dir/', out).group(1)
    lib = next((os.path.join(d, f) for d, _, fs in os.walk(build) for f in fs if f == 'lib%s.a' % target), None)
    if lib is None:
        sys.exit('mutants.sh: no library lib%s.a in %s' % (target, build))
    libs.setdefault(lib, []).append(obj)
link_dir = os.path.join(build, 'tests')
link = open(os.path.join(link_dir, 'CMakeFiles', 'honeytale_playbot.dir', 'link.txt')).read().split()
for lib, objs in libs.items():
    copy = os.path.join(scratch, 'obj', os.path.basename(lib))
    subprocess.run(['cp', lib, copy], check=True)
    members = subprocess.run(['ar', 't', copy], check=True, capture_output=True, text=True).stdout.split()
    for obj in objs:
        if members.count(os.path.basename(obj)) != 1:
            sys.exit('mutants.sh: %s is not a single member of %s' % (os.path.basename(obj), lib))
    subprocess.run(['ar', 'r', copy] + objs, check=True)
    link = [copy if os.path.realpath(os.path.join(link_dir, a)) == os.path.realpath(lib) else a for a in link]
link[link.index('-o') + 1] = os.path.join(scratch, 'honeytale-playbot')
subprocess.run(link, cwd=link_dir, check=True)
EOF
    echo "$scratch/honeytale-playbot"
}

status=0
table="$scratch/table"
printf '%-22s %-8s %-9s %s\n' "planted fault" "result" "failures" "first failure seen" >"$table"
result=$(play "$build/tests/honeytale-playbot")
failures=$(printf '%s' "$result" | cut -f1)
if [ "$failures" = 0 ]; then
    printf '%-22s %-8s %-9s %s\n' "(none: the control)" "clean" 0 "" >>"$table"
else
    printf '%-22s %-8s %-9s %s\n' "(none: the control)" "FAILED" "$failures" "$(printf '%s' "$result" | cut -f2-)" >>"$table"
    status=1
fi
for name in "$@"; do
    start=$(date +%s)
    if ! bot=$(rebuild "$name"); then
        printf '%-22s %-8s %-9s %s\n' "$name" "BROKEN" "-" "the patch does not apply or build (see above)" >>"$table"
        status=1
        continue
    fi
    result=$(play "$bot")
    failures=$(printf '%s' "$result" | cut -f1)
    first=$(printf '%s' "$result" | cut -f2- | cut -c1-230)
    if [ "$failures" != 0 ] && [ "$failures" != error ]; then
        printf '%-22s %-8s %-9s %s\n' "$name" "caught" "$failures" "$first" >>"$table"
    else
        printf '%-22s %-8s %-9s %s\n' "$name" "MISSED" "$failures" "$first" >>"$table"
        status=1
    fi
    [ -z "${MUTANTS_VERBOSE:-}" ] || echo "mutants.sh: $name in $(($(date +%s) - start)) s" >&2
done
echo "== planted faults: seeds $seeds, $hours h each (each seed until its first failure)"
cat "$table"
exit $status
