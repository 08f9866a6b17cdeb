#!/usr/bin/env python3
"""Builds a content pack from a story source.

    build_pack.py --story content/demo/story.py --packgen PATH --font FONT --out DIR [--lame lame]

Writes the property lists (lists/*.plist) from the story, has honeytale-packgen draw the art and
synthesise the sounds, encodes the sounds to MP3 with lame, copies the font, and puts the finished
pack at DIR in one rename, so a half-built pack is never seen there. Everything is derived from
the story file: the same inputs give the same pack.
"""

import argparse
import concurrent.futures
import importlib.util
import os
import plistlib
import shutil
import subprocess
import sys

NEXT = "次へ"
CLOSE = "閉じる"
BREAK = "改"  # "next2": ends a book page after this row

# Width limits of the pages (characters per line) and how many lines fit (the text box's fourth
# line would run into its button).
PAGE_LIMITS = {"pop": (14, 5), "box": (18, 3), "black": (14, 7)}
MIN_ROWS, MAX_ROWS = 4, 15  # rows of a chapter's script
MAX_NAME, MAX_NAME2 = 6, 10  # characters of a chapter's name and sub-title on the map's plates


class StoryError(Exception):
    pass


def text_line_brake(text, width):
    """The game's line breaking: a break every `width` characters, never before 。 or ×."""
    out, count, pending = [], 0, False
    for ch in text:
        if pending and ch not in ("。", "×"):
            out.append("\n")
            count, pending = 0, False
        out.append(ch)
        count += 1
        if count >= width:
            pending = True
    return "".join(out)


# Marks a line may not start with; the game's breaking keeps only 。 and × on the line before.
LINE_START_MARKS = ("、", "。", "，", "．", ",", ".", "」", "』", "）", ")", "】", "〕", "〉", "》", "］", "]",
                    "！", "？", "!", "?", "…", "‥", "・", "ー", "〜", "～")


def bad_line_start(text, width):
    """The first line the game's breaking would start with a closing mark or comma, or None."""
    for number, line in enumerate(text_line_brake(text, width).split("\n")[1:], start=2):
        if line.startswith(LINE_START_MARKS):
            return number, line
    return None


def load_story(path):
    found = importlib.util.spec_from_file_location("story", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


# ---------------------------------------------------------------------------------------------
# Lists
# ---------------------------------------------------------------------------------------------


def frame_names(n):
    return ["c%02d_stand" % n, "c%02d_walk1" % n, "c%02d_walk2" % n, "c%02d_pose" % n]


def item_names(n):
    return ["i%02d_a" % n, "i%02d_b" % n]


def build_rows(ch):
    """The scenario rows of one chapter, every key filled in."""
    maxexp = ch["maxexp"]
    rows, cur_bg, last_exp = [], ch["bg"], 0
    for src in ch["rows"]:
        kind = src["kind"]
        exp = last_exp if src["level"] is None else src["level"] * maxexp // 2
        last_exp = exp
        bg = cur_bg
        if kind == "pop" and src.get("bg"):
            cur_bg = bg = src["bg"]
        elif kind == "box" and src.get("bg"):
            bg = src["bg"]
        elif kind == "bgch":
            cur_bg = bg = src["bg"]
        row = {
            "disp": src["disp"],
            "exp": exp,
            "color": "white",
            "next": "",
            "textbox": 1 if kind == "box" or (kind.startswith("choice") and src.get("textbox")) else 0,
            "dispmode": 1 if kind == "black" else 0,
            "bg": bg,
            "text": src["text"],
            "disp2": src.get("who", "") if kind == "box" else "",
            "nextstage": "",
            "next2": "",
        }
        if kind.startswith("choice"):
            row["next"] = src["mark"]
            row["nextstage"] = src["to"]
        rows.append((kind, row))
    if not rows:
        raise StoryError("chapter %d has no rows; give it pages and an `end`" % ch["number"])
    last_kind, last = rows[-1]
    if ch["end"] is not None:
        if last_kind.startswith("choice"):
            raise StoryError("chapter %d ends with a choice and an end %r; a choice leads on by itself: give "
                             "end=None" % (ch["number"], ch["end"]))
        last["nextstage"] = ch["end"]
    elif last_kind != "choice2":
        raise StoryError("chapter %d has neither an end nor a closing choice; give end= the next chapter's "
                         "number or \"end1\" … \"end4\", or end its rows with choice(...)" % ch["number"])

    # "next": a page whose following stop plays at once gets 次へ, else a close button. Sounds,
    # silent unlocks and background changes pass straight on to the row after them.
    for i, (kind, row) in enumerate(rows):
        if kind not in PAGE_LIMITS:
            continue
        j = i + 1
        if j < len(rows) and rows[j][1]["text"].startswith("effect_se"):
            j += 1  # played with this page by the look-ahead
        label = NEXT
        while j < len(rows):
            later_kind, later = rows[j]
            if later["disp"] == 1:
                j += 1
                continue
            if later["exp"] > row["exp"]:
                label = CLOSE
                break
            if later_kind not in ("se", "book", "bgch"):
                break
            j += 1
        row["next"] = label

    # "next2": book pages hold up to three rows and break where the story waits for the gauge.
    shown = 0
    for i, (kind, row) in enumerate(rows):
        visible = row["disp"] != 2 and not row["text"].startswith(("effect_", "bg_ch"))
        shown += 1 if visible else 0
        boundary = i == len(rows) - 1 or rows[i + 1][1]["exp"] > row["exp"]
        if shown and (boundary or shown >= 3):
            row["next2"] = BREAK
            shown = 0
    return [r for _, r in rows]


def validate_chapter(ch, rows):
    n = ch["number"]
    if not MIN_ROWS <= len(rows) <= MAX_ROWS:
        raise StoryError("chapter %d has %d rows; a chapter has %d to %d (%s)" % (
            n, len(rows), MIN_ROWS, MAX_ROWS,
            "add pages" if len(rows) < MIN_ROWS else "split it into two chapters"))
    if len(ch["name"]) > MAX_NAME:
        raise StoryError("chapter %d: the name %r has %d characters; the story map's plates hold %d: shorten it"
                         % (n, ch["name"], len(ch["name"]), MAX_NAME))
    if len(ch["name2"]) > MAX_NAME2:
        raise StoryError("chapter %d: the sub-title %r has %d characters; the plates hold %d: shorten it"
                         % (n, ch["name2"], len(ch["name2"]), MAX_NAME2))
    for i, row in enumerate(rows):
        # After a page, an illustration or a background change the player plays a directly
        # following sound at once, whatever its threshold.
        if i > 0 and row["text"].startswith("effect_se"):
            prev = rows[i - 1]
            if prev["disp"] != 1 and not prev["text"].startswith(("effect_se", "book_")) \
                    and prev["next"] not in ("選択肢", "選択") and prev["exp"] < row["exp"]:
                raise StoryError("chapter %d row %d: the sound would play with row %d, before its threshold (a sound "
                                 "right after a page plays with it); give it the page's level, or move it before "
                                 "the page" % (n, i, i - 1))
        kind = ("box" if row["textbox"] else "black" if row["dispmode"] else "pop")
        text = row["text"]
        if text.startswith(("effect_", "bg_ch", "book_")):
            continue
        if row["next"] in ("選択肢", "選択"):
            if len(text) > 16:
                raise StoryError("chapter %d row %d: choice title of %d characters; shorten it to 16: %s"
                                 % (n, i, len(text), text))
            continue
        width, lines = PAGE_LIMITS[kind]
        bad = bad_line_start(text, width)
        if bad:
            raise StoryError("chapter %d row %d: line %d would start with %r (%s): the game breaks %s pages every %d "
                             "characters; reword so that no line starts with a closing mark or a comma: %s"
                             % (n, i, bad[0], bad[1][0], bad[1], kind, width, text))
        got = text_line_brake(text, width).count("\n") + 1
        if got > lines:
            raise StoryError("chapter %d row %d: %d lines on a %s page, which holds %d lines of %d characters: shorten "
                             "the text or split it over two pages: %s" % (n, i, got, kind, lines, width, text))


ALT_PLATE = 256  # a map entry's mark: the cleared plate uses the third plate image


def chapter_targets(ch):
    """The chapters the end of a chapter leads to (both options of a closing choice)."""
    if ch["end"] is None:
        return [r["to"] for r in ch["rows"] if r["kind"].startswith("choice")]
    return [ch["end"]] if isinstance(ch["end"], int) else []


def derive_map(story):
    """The story map's rows from the story's structure: chapters by their distance from chapter 0
    (the fewest chapter changes), up to three a row, the extra chapter (the last) on a row of its
    own. Chapters that end the story, and the extra chapter, use the third plate image."""
    chapters = {ch["number"]: ch for ch in story.CHAPTERS}
    extra = max(chapters)
    depth, todo = {0: 0}, [0]
    while todo:
        c = todo.pop(0)
        for t in chapter_targets(chapters[c]):
            if t in chapters and t not in depth:
                depth[t] = depth[c] + 1
                todo.append(t)
    unreached = sorted(c for c in chapters if c not in depth and c != extra)
    if unreached:
        raise StoryError("chapters %s: no route from chapter 0 reaches them; lead to them with an `end` or a "
                         "choice, or remove them" % ", ".join(map(str, unreached)))
    rows = []
    for level in sorted(set(d for c, d in depth.items() if c != extra)):
        group = sorted(c for c, d in depth.items() if d == level and c != extra)
        for i in range(0, len(group), 3):
            rows.append(group[i:i + 3])
    rows.append([extra])

    def entry(c):
        ending = isinstance(chapters[c]["end"], str) or c == extra
        return c + (ALT_PLATE if ending else 0)

    return [[entry(c) for c in row] for row in rows]


def check_map(story, rows):
    """A story's own MAP: rows of 1 to 3 chapters, every chapter on exactly one row."""
    numbers = {ch["number"] for ch in story.CHAPTERS}
    seen = {}
    for r, row in enumerate(rows):
        if not isinstance(row, (list, tuple)) or not 1 <= len(row) <= 3:
            raise StoryError("MAP row %d: a row holds 1 to 3 chapters; split it" % r)
        for e in row:
            if not isinstance(e, int) or e < 0 or e & ~(0xFF | ALT_PLATE):
                raise StoryError("MAP row %d: %r is not a chapter number (plus 256 for the third plate image)" % (r, e))
            c = e & 0xFF
            if c not in numbers:
                raise StoryError("MAP row %d: chapter %d does not exist; remove it" % (r, c))
            if c in seen:
                raise StoryError("MAP rows %d and %d both hold chapter %d; keep it on one row" % (seen[c], r, c))
            seen[c] = r
    missing = sorted(numbers - set(seen))
    if missing:
        raise StoryError("MAP: chapters %s are on no row; add them" % ", ".join(map(str, missing)))
    return [list(row) for row in rows]


def build_lists(story):
    chara, items, scene, message = {}, {}, {}, {}
    for ch in story.CHAPTERS:
        n = ch["number"]
        a = frame_names(n)
        chara["chara_%d" % n] = {"anim1": a[0], "anim2": a[1], "anim3": a[2], "anim4": a[3]}
        it = item_names(n)
        items["chara_%d" % n] = {"anim1": it[0], "anim2": it[1]}
        scene["scene_%d" % n] = {
            "bg": ch["bg"],
            "bgm": ("bgm_%02d" % n) if ch["bgm"] else "",
            "ex_bgm": "ex_%02d" % n,
            "stage_name": ch["name"],
            "stage_name2": ch["name2"],
            "exp": ch["exp"],
            "maxexp": ch["maxexp"],
            "choice": 1 if ch["end"] is None else 0,
        }
        rows = build_rows(ch)
        validate_chapter(ch, rows)
        message["stage_%d" % n] = rows
    numbers = sorted(ch["number"] for ch in story.CHAPTERS)
    if numbers != list(range(len(numbers))):
        raise StoryError("chapters must be numbered 0 … n−1 without gaps (they are %s)" % numbers)
    if len(numbers) < 2:
        raise StoryError("a story needs at least two chapters: chapter 0 and the extra chapter, the last")
    if len(numbers) > 256:
        raise StoryError("%d chapters: the story map names chapters 0 … 255; shorten the story" % len(numbers))
    for ch in story.CHAPTERS:
        if isinstance(ch["end"], str) and ch["end"] not in ("end1", "end2", "end3", "end4"):
            raise StoryError("chapter %d: end %r is neither a chapter number nor \"end1\" … \"end4\"" % (
                ch["number"], ch["end"]))
        for t in chapter_targets(ch):
            if t not in numbers:
                raise StoryError("chapter %d leads to chapter %r, which the story does not have (chapters 0 … %d)"
                                 % (ch["number"], t, len(numbers) - 1))
    story_map = check_map(story, story.MAP) if hasattr(story, "MAP") else derive_map(story)
    return {
        "db_chara_parameter.plist": {"chara": chara},
        "db_item_parameter.plist": {"items": items},
        "db_stage_parameter.plist": {"scene": scene, "map": story_map},
        "db_message_parameter.plist": {"message": message},
        "db_game_parameter.plist": {"game": dict(story.GAME)},
        "settings.plist": {"settings": dict(story.SETTINGS)},
    }


# ---------------------------------------------------------------------------------------------
# Art and sound manifest
# ---------------------------------------------------------------------------------------------

DARK_KINDS = {"cave", "storm", "night", "roots", "spring"}


def manifest_lines(story, lists):
    lines = ["ui"]
    for ch in story.CHAPTERS:
        n = ch["number"]
        species = "spider" if n == 30 else "bee"
        lines.append("\t".join(["chapter", str(n), str(ch["hue"]), species, ch["item"], *frame_names(n), *item_names(n),
                                ch["name"], ch["name2"]]))
    used = {"home_c", "home_bg", "top", "splash", "black"}
    for ch in story.CHAPTERS:
        used.add(ch["bg"])
        if isinstance(ch["end"], str):
            used.add(ch["end"])
    for rows in lists["db_message_parameter.plist"]["message"].values():
        for row in rows:
            used.add(row["bg"])
            if row["text"].startswith("bg_ch"):
                used.add(row["text"].split(",")[1])
    missing = sorted(used - set(story.BACKGROUNDS))
    if missing:
        raise StoryError("backgrounds without a recipe: %s; add them to BACKGROUNDS" % ", ".join(missing))
    for name in sorted(used):
        kind, top, bottom, ground, accent = story.BACKGROUNDS[name]
        cap, cap2 = name, ""
        if name in story.ENDINGS:
            cap, cap2 = story.ENDINGS[name]["title"], story.ENDINGS[name]["subtitle"]
        lines.append("\t".join(["background", name, kind, top, bottom, ground, accent, "0", cap, cap2]))
    for name, (kind, top, bottom, ground, accent) in sorted(story.PNG_BACKGROUNDS.items()):
        lines.append("\t".join(["background", name, kind, top, bottom, ground, accent, "1", name, ""]))
    for name, (species, body, accent, caption) in sorted(story.PORTRAITS.items()):
        lines.append("\t".join(["portrait", name, species, body, accent, caption]))
    for name, (motif, hue, caption) in sorted(story.EFFECTS.items()):
        lines.append("\t".join(["effect", "effect_" + name, motif, str(hue), caption]))
    for number, (motif, hue, caption) in sorted(story.PICTURES.items()):
        lines.append("\t".join(["picture", str(number), motif, str(hue), caption]))
    # Music: a loop per chapter and one for its special passages, and the title's.
    lines.append("\t".join(["bgm", "home", "title", "65", "100", "7"]))
    for ch in story.CHAPTERS:
        n = ch["number"]
        kind = story.BACKGROUNDS[ch["bg"]][0]
        root = 57 + (ch["hue"] // 30) % 12
        if ch["bgm"]:
            mood = "dark" if kind in DARK_KINDS else "bright"
            lines.append("\t".join(["bgm", "bgm_%02d" % n, mood, str(root), str(84 + (n * 7) % 30), str(100 + n)]))
        lines.append("\t".join(["bgm", "ex_%02d" % n, "pad", str(root - 3), str(66 + (n * 5) % 14), str(200 + n)]))
    for name, style in sorted(story.SOUND_EFFECTS.items()):
        lines.append("\t".join(["se", name, style]))
    return lines


# ---------------------------------------------------------------------------------------------
# Build
# ---------------------------------------------------------------------------------------------


def encode(lame, wav, mp3):
    os.makedirs(os.path.dirname(mp3), exist_ok=True)
    subprocess.run([lame, "--quiet", "--noreplaygain", "-m", "m", "-b", "48", wav, mp3], check=True)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--story", required=True)
    ap.add_argument("--packgen", required=True)
    ap.add_argument("--font", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--lame", default="lame")
    ap.add_argument("--jobs", type=int, default=4)
    args = ap.parse_args(argv)

    story = load_story(args.story)
    lists = build_lists(story)

    out = os.path.abspath(args.out)
    work = out + ".work"
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "lists"))
    for name, root in lists.items():
        with open(os.path.join(work, "lists", name), "wb") as f:
            plistlib.dump(root, f, fmt=plistlib.FMT_XML, sort_keys=True)

    wav = out + ".wav"
    shutil.rmtree(wav, ignore_errors=True)
    manifest = out + ".manifest.txt"
    with open(manifest, "w", encoding="utf-8") as f:
        f.write("\n".join(manifest_lines(story, lists)) + "\n")
    subprocess.run([args.packgen, manifest, work, args.font, wav], check=True)

    jobs = []
    for sub in ("bgm", "se"):
        folder = os.path.join(wav, sub)
        for name in sorted(os.listdir(folder)):
            stem = os.path.splitext(name)[0]
            jobs.append((os.path.join(folder, name), os.path.join(work, "sounds", sub, stem + ".mp3")))
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for future in [pool.submit(encode, args.lame, w, m) for w, m in jobs]:
            future.result()

    os.makedirs(os.path.join(work, "fonts"))
    shutil.copyfile(args.font, os.path.join(work, "fonts", "arial.ttf"))

    old = out + ".old"
    shutil.rmtree(old, ignore_errors=True)
    if os.path.exists(out):
        os.rename(out, old)
    os.rename(work, out)
    shutil.rmtree(old, ignore_errors=True)
    shutil.rmtree(wav, ignore_errors=True)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except StoryError as e:
        print("build_pack: story: %s" % e, file=sys.stderr)
        sys.exit(1)
    except subprocess.CalledProcessError as e:
        print("build_pack: %s failed with status %d" % (e.cmd[0], e.returncode), file=sys.stderr)
        sys.exit(1)
