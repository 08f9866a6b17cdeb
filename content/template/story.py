"""A new story: three chapters and the extra chapter, one two-way choice, two endings.

Written by `honeytale-content new DIR`. Build it into a pack with content/build_pack.py (see
content/README.md, "A new story"), then `honeytale-content check` it and play it with
`honeytale --content PACK` or `honeytale-sim --content PACK`. Every row helper, the limits and the
shape rules are in content/README.md; the art below is placeholder art the generator draws.
"""

# --------------------------------------------------------------------------------------------
# Row vocabulary (the same helpers as the demo story's)
# --------------------------------------------------------------------------------------------


def pop(level, text, bg=None, disp=0):
    return {"kind": "pop", "level": level, "text": text, "bg": bg, "disp": disp}


def box(level, who, text, bg=None):
    return {"kind": "box", "level": level, "who": who, "text": text, "bg": bg, "disp": 0}


def black(level, text):
    return {"kind": "black", "level": level, "text": text, "disp": 0}


def note(text):
    return {"kind": "note", "level": None, "text": text, "disp": 1}


def se(level, name):
    return {"kind": "se", "level": level, "text": "effect_se_" + name, "disp": 0}


def illust(level, number):
    return {"kind": "effect", "level": level, "text": "effect_illust_%d" % number, "disp": 0}


def book(level, number):
    return {"kind": "book", "level": level, "text": "book_effect_illust_%d" % number, "disp": 2}


def choice(level, title1, to1, title2, to2, textbox=0):
    return [
        {"kind": "choice", "level": level, "text": title1, "to": to1, "mark": "選択肢", "disp": 2,
         "textbox": textbox},
        {"kind": "choice2", "level": level, "text": title2, "to": to2, "mark": "選択", "disp": 2,
         "textbox": textbox},
    ]


def chapter(number, name, name2, bg, rows, end, hue, maxexp=40, exp=10, bgm=True, item="flower"):
    flat = []
    for row in rows:
        flat.extend(row if isinstance(row, list) else [row])
    return {
        "number": number, "name": name, "name2": name2, "bg": bg, "rows": flat, "end": end,
        "hue": hue, "maxexp": maxexp, "exp": exp, "bgm": bgm, "item": item,
    }


HERO = "face_hero"

# --------------------------------------------------------------------------------------------
# Chapters. The builder writes each chapter's "choice" and the story map's rows from this
# structure: rows by distance from chapter 0 (0 | 1 2 | 3), the extra chapter (the last) alone.
# --------------------------------------------------------------------------------------------

CHAPTERS = [
    chapter(0, "はじまり", "ふたつの道", "meadow", [
        black(0, "ある朝、小さなミツバチが旅に出ました。"),
        pop(0, "花をタップして集めよう。ゲージがたまると、お話が進みます。", disp=2),
        box(1, HERO, "ミツバ「道がふたつに分かれてる。」"),
        illust(1, 1),
        book(1, 2), book(1, 3), book(1, 4), book(1, 5), book(1, 6), book(1, 7), book(1, 8),
        se(2, "bell"),
        choice(2, "森へ行く", 1, "川へ行く", 2),
    ], end=None, hue=40, bgm=False),

    chapter(1, "森の道", "木もれ日の中", "forest", [
        pop(0, "森の中は、木もれ日でいっぱいです。", bg="forest"),
        box(1, HERO, "ミツバ「あまい花のにおいがする。」"),
        illust(1, 9),
        book(1, 10), book(1, 11), book(1, 12),
        pop(2, "森の奥で、金色の花を見つけました。"),
    ], end="end1", hue=120),

    chapter(2, "川の道", "光る水の上", "river", [
        pop(0, "川の水が、きらきら光っています。", bg="river"),
        box(1, HERO, "ミツバ「川の向こうに何があるの？」"),
        illust(1, 13),
        book(1, 14), book(1, 15), book(1, 16), book(1, 19),
        pop(2, "川のほとりで、新しい仲間に会いました。"),
    ], end="end2", hue=200),

    chapter(3, "番外編", "もうひとつの話", "meadow", [
        pop(0, "これは、旅のあとのお話です。"),
        box(1, HERO, "ミツバ「また、いっしょに旅しよう。」"),
        pop(2, "ふたたび、旅が始まります。"),
        se(2, "bell"),
    ], end=1, hue=280, item="star"),
]

ENDINGS = {
    "end1": {"title": "エンディング1", "subtitle": "金色の花", "hue": 50},
    "end2": {"title": "エンディング2", "subtitle": "川の仲間", "hue": 200},
}

# --------------------------------------------------------------------------------------------
# Game table: timings in seconds, the texts the game shows.
# --------------------------------------------------------------------------------------------

GAME = {
    "flower_recovery_time": 180,
    "tweet_recovery_time": 600,
    "movie_recovery_time": 300,
    "flower_text_time": "花がもどるまで",
    "max_item": 5,
    "item_recovery_time": 15,
    "item_recovery_start_time": 2,
    "txt_sns_tw": "ミツバと花を集めています！",
    "txt_review": "楽しんでいただけていますか？レビューで応援してください。",
    "txt_button_review1": "レビューを書く",
    "txt_button_review2": "あとで",
    "txt_button_review3": "今はしない",
    "tutorial1": "花をタップして集めると、お話が進みます。",
    "tutorial2": "花は時間がたつと、また咲きます。",
    "tutorial3": "読んだお話は、ストーリーマップから読み返せます。",
    "push_time1": "ミツバが待っています。",
    "push_time2": "花がたくさん咲いています。",
    "push_time3": "お話の続きが待っています。",
    "push_time4": "ミツバが待っています。",
    "push_time5": "花がたくさん咲いています。",
    "push_time6": "お話の続きが待っています。",
    "push_time7": "ミツバが待っています。",
    "push_time8": "花がたくさん咲いています。",
    "push_time9": "お話の続きが待っています。",
    "push_time10": "ひさしぶりに遊びに来ませんか？",
    "push_tweet": "つぶやきボーナスが、また受け取れます！",
    "push_icon": "花がもどってきました！",
    "review_send_url_and": "https://www.example.com/review",
    "apps_url_and": "https://www.example.com/apps",
    "txt_retry": "このお話を、はじめから遊びますか？",
    "txt_retry_yes": "はい",
    "txt_retry_no": "いいえ",
    "txt_last_map": "すべてのお話をクリアしました！「番外編」が追加されました。",
    "txt_end_first": "エンディングおめでとう！",
    "txt_first_game": "まずは「スタート」から、お話をはじめてください。",
    "txt_exstage1": "すべてのお話をクリアすると、「番外編」が読めます。",
    "txt_exstage2": "「番外編」が読めるようになりました。",
    "txt_book_info": "「お話を読む」で読み返し、「もう一度遊ぶ」ではじめから遊べます。",
}

# Placeholders of the ad networks' identifiers in their forms; replace before release.
SETTINGS = {
    "nend_banner_api_key": "0000000000000000000000000000000000000001",
    "nend_banner_spot_id": "000001",
    "nend_native_a_api_key": "0000000000000000000000000000000000000002",
    "nend_native_a_spot_id": "000002",
    "nend_native_b_api_key": "0000000000000000000000000000000000000003",
    "nend_native_b_spot_id": "000003",
    "nend_native_c_api_key": "0000000000000000000000000000000000000004",
    "nend_native_c_spot_id": "000004",
    "nend_inter1_api_key": "0000000000000000000000000000000000000005",
    "nend_inter1_spot_id": "000005",
    "nend_inter2_api_key": "0000000000000000000000000000000000000006",
    "nend_inter2_spot_id": "000006",
    "imobile_publisher_id": "00001",
    "imobile_media_id": "000001",
    "imobile_inline_spot_id": "000011",
    "imobile_native_spot_id": "000012",
    "imobile_fullscreen1_spot_id": "000013",
    "imobile_fullscreen2_spot_id": "000014",
    "imobile_fullscreen3_spot_id": "000015",
    "imobile_fullscreen4_spot_id": "000016",
    "zucks_frame_id": "_0000000001",
    "movie_app_id": "000000000000000000000001",
}

# --------------------------------------------------------------------------------------------
# Placeholder art: the generator draws these. Colours "#rrggbb", hues in degrees.
# --------------------------------------------------------------------------------------------

BACKGROUNDS = {
    "meadow": ("meadow", "#8fd3ff", "#fff4c2", "#8bcf5a", "#ffd23f"),
    "forest": ("forest", "#7fc8a9", "#e8f6d8", "#4f8a3c", "#ffd166"),
    "river": ("river", "#7ec8e3", "#e0f7fa", "#81c784", "#4fc3f7"),
    "home_c": ("menu", "#ffe9a8", "#fff8e1", "#f6c945", "#e3a21a"),
    "home_bg": ("menu", "#bfe6ff", "#f3fbff", "#9ccc65", "#4fa3d9"),
    "top": ("title", "#ffcf6b", "#fff6d8", "#8bcf5a", "#e08a00"),
    "splash": ("splash", "#fffaf0", "#fff1cf", "#fffaf0", "#e0a000"),
    "black": ("black", "#000000", "#000000", "#000000", "#000000"),
    "end1": ("ending", "#ffca28", "#fffde7", "#8bc34a", "#ffffff"),
    "end2": ("ending", "#4dd0e1", "#e0f7fa", "#26a69a", "#ffffff"),
}
PNG_BACKGROUNDS = {"top_start": ("tapstart", "#000000", "#000000", "#000000", "#ffffff")}

PORTRAITS = {HERO: ("bee", "#ffd23f", "#e85d75", "ミツバ")}

EFFECTS = {}

# Picture-book entries 1–19 (the game's book holds 19); 17 and 18 come from the endings.
PICTURES = {n: ("sunrise", (n * 37) % 360, "絵 %d" % n) for n in range(1, 20)}
PICTURES[17] = ("dream", 50, "金色の花")
PICTURES[18] = ("spring", 200, "川の仲間")

SOUND_EFFECTS = {
    "effect_se_bell": "bell",
    "se1": "click",
    "se2": "heart",
    "se3": "pickup",
}
