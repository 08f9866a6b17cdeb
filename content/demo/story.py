"""The demo story "はにーてーる": chapters, scripts, the game table, settings and the art recipes.

This file is data. content/build_pack.py turns it into the pack's property lists and hands the
art and sound recipes to the generator. Row helpers (pop, box, black, se, ...) build complete
scenario rows; the builder fills in "next", "next2" and the background of every row.

Thresholds are written as levels: 0 (from the first item), 1 (half gauge), 2 (full gauge); the
builder turns them into experience with the chapter's "maxexp".
"""

# --------------------------------------------------------------------------------------------
# Row vocabulary
# --------------------------------------------------------------------------------------------


def pop(level, text, bg=None, disp=0):
    """A popup page; `bg` changes the home background."""
    return {"kind": "pop", "level": level, "text": text, "bg": bg, "disp": disp}


def box(level, who, text, bg=None):
    """A text-box page; `who` is a portrait name ("" for none), `bg` the box's background."""
    return {"kind": "box", "level": level, "who": who, "text": text, "bg": bg, "disp": 0}


def black(level, text):
    """A black page (the chapter's special music plays)."""
    return {"kind": "black", "level": level, "text": text, "disp": 0}


def note(text):
    """Narration for the book pages only: the scenario player skips it ("disp" 1)."""
    return {"kind": "note", "level": None, "text": text, "disp": 1}


def se(level, name):
    """A sound effect, "sounds/se/effect_se_<name>.mp3"."""
    return {"kind": "se", "level": level, "text": "effect_se_" + name, "disp": 0}


def effect(level, name):
    """An illustration that slides across the screen, "images/effect/effect_<name>.png"."""
    return {"kind": "effect", "level": level, "text": "effect_" + name, "disp": 0}


def illust(level, number):
    """An illustration that also unlocks picture `number` of the picture book."""
    return {"kind": "effect", "level": level, "text": "effect_illust_%d" % number, "disp": 0}


def bgch(level, name):
    """A change of the home background."""
    return {"kind": "bgch", "level": level, "text": "bg_ch," + name, "bg": name, "disp": 0}


def book(level, number):
    """A silent unlock of picture `number` (kept out of the book pages)."""
    return {"kind": "book", "level": level, "text": "book_effect_illust_%d" % number, "disp": 2}


def choice(level, title1, to1, title2, to2, textbox=0):
    """The two rows of a two-way choice; they end the chapter's script."""
    return [
        {"kind": "choice", "level": level, "text": title1, "to": to1, "mark": "選択肢", "disp": 2,
         "textbox": textbox},
        {"kind": "choice2", "level": level, "text": title2, "to": to2, "mark": "選択", "disp": 2,
         "textbox": textbox},
    ]


def chapter(number, name, name2, bg, rows, end, hue, maxexp=60, exp=10, bgm=True, item="flower"):
    flat = []
    for row in rows:
        flat.extend(row if isinstance(row, list) else [row])
    return {
        "number": number, "name": name, "name2": name2, "bg": bg, "rows": flat, "end": end,
        "hue": hue, "maxexp": maxexp, "exp": exp, "bgm": bgm, "item": item,
    }


# Speakers: portrait names (files "images/effect/<name>.png").
MITSUBA, QUEEN, KUMA, HOTARU, YORU, CHOU = (
    "face_mitsuba", "face_queen", "face_kuma", "face_hotaru", "face_yoru", "face_chou")

# --------------------------------------------------------------------------------------------
# Chapters 0–30. The builder writes each chapter's "choice" (chapters 3, 7, 8, 16 and 21 end in
# one) and the story map's rows from this structure: chapters by their distance from chapter 0,
# 0 | 1 | 2 | 3 | 4 5 | 6 7 | 8 9 10 | 11 12 13 | 14 | 15 | 16 | 17 18 | 19 20 | 21 22 | 23 24 |
# 25 26 | 27 28 | 29 | 30, the game's own rows. Chapter 30 is the extra chapter of the title scene.
# --------------------------------------------------------------------------------------------

CHAPTERS = [
    chapter(0, "序章", "はちみつの大樹", "meadow", [
        black(0, "むかしむかし、花の国のまん中に、はちみつの大樹がありました。"),
        effect(0, "tree"),
        black(0, "大樹は甘い光で、国じゅうの花を咲かせていました。"),
        black(0, "けれどある年、大樹の光が少しずつ弱くなっていきました。"),
        pop(0, "花をタップして集めよう。ゲージがたまると、お話が進みます。", disp=2),
        se(0, "sparkle"),
        pop(1, "花のにおいに、小さなミツバチが目をさましました。"),
        pop(2, "ミツバチの名前はミツバ。これは、ミツバの旅のお話です。"),
    ], end=1, hue=40, maxexp=30, bgm=False),

    chapter(1, "旅立ちの朝", "ミツバ、旅に出る", "meadow", [
        pop(0, "ここは花の国のはずれ、ミツバの住む小さな巣です。"),
        box(0, QUEEN, "女王さま「ミツバ、よく聞いて。大樹の光が消えかけているの。」", bg="hive"),
        box(0, MITSUBA, "ミツバ「えっ、大樹が？花たちはどうなるの？」", bg="hive"),
        box(0, QUEEN, "女王さま「光がなくなれば、花はみんな眠ってしまうわ。」", bg="hive"),
        note("（ミツバは、胸がぎゅっとなりました。）"),
        pop(1, "花のみつを集めれば、大樹に光を返せるかもしれません。"),
        se(1, "bell"),
        black(2, "ミツバは小さなつぼを背負い、はじめての旅に出ました。"),
        illust(2, 1),
        pop(2, "さあ、大樹をめざして出発！"),
    ], end=2, hue=50),

    chapter(2, "クマじいの森", "森のはちみつ名人", "forest", [
        pop(0, "森に入ると、大きなクマがはちみつをなめていました。"),
        box(0, KUMA, "クマじい「おや、ちいさなお客さんじゃな。」"),
        box(0, MITSUBA, "ミツバ「大樹の光をとりもどしたいんです！」"),
        box(1, KUMA, "クマじい「ならば、このつぼを持っていきなさい。」"),
        se(1, "chime"),
        box(1, MITSUBA, "ミツバ「わあ、金色に光ってる……！」"),
        illust(2, 2),
        box(2, KUMA, "クマじい「この先の分かれ道では、よく考えて進むんじゃよ。」"),
    ], end=3, hue=110, item="berry"),

    chapter(3, "分かれ道", "川と洞窟", "crossroad", [
        pop(0, "道が二つに分かれています。"),
        pop(0, "右はきらきら光る川の道。左はまっくらな洞窟の道。"),
        se(0, "wind"),
        box(1, MITSUBA, "ミツバ「洞窟の奥から、だれかの泣き声が聞こえる……？」"),
        illust(2, 3),
        choice(2, "光る川の道を行く", 4, "暗い洞窟の道を行く", 5),
    ], end=None, hue=80),

    chapter(4, "ひかりの川", "ホタルとの出会い", "river", [
        pop(0, "川の水面に、小さな光がいくつもゆれています。"),
        box(0, HOTARU, "ホタル「こんにちは！わたしはホタル。光をさがしているの？」"),
        box(0, MITSUBA, "ミツバ「うん！大樹に光を返したい。」"),
        box(1, HOTARU, "ホタル「じゃあ、いっしょに行こう！夜道なら、まかせて。」"),
        se(1, "water"),
        pop(1, "二ひきは、川ぞいの道を進みました。"),
        illust(2, 4),
        pop(2, "川の向こうに、小さな村の灯りが見えてきました。"),
    ], end=6, hue=195, item="dew"),

    chapter(5, "くらい洞窟", "泣き声のぬし", "cave", [
        pop(0, "洞窟の中は、ひんやりとして真っ暗です。"),
        se(0, "step"),
        pop(0, "ぽたり、ぽたり。しずくの音だけがひびきます。"),
        black(1, "とつぜん、暗やみの中で八つの目が光りました。"),
        box(1, YORU, "ヨル「……だれ？ここはぼくの巣。」"),
        box(1, MITSUBA, "ミツバ「ごめんなさい！泣き声が聞こえたから……」"),
        illust(2, 5),
        box(2, YORU, "ヨル「ぼくは泣いてなんかいない。……ついてきて。」"),
    ], end=7, hue=265, item="crystal"),

    chapter(6, "川辺の村", "お祭りのじゅんび", "village", [
        pop(0, "村では、虫たちが花かざりを作っていました。"),
        box(0, HOTARU, "ホタル「大樹が弱って、今年は花が少ないんだって。」"),
        note("（村の花かざりは、どれも少ししおれていました。）"),
        pop(1, "ミツバは集めたみつを、村の花に少し分けてあげました。"),
        se(1, "sparkle"),
        box(1, MITSUBA, "ミツバ「みんなの花が、元気になりますように。」"),
        bgch(2, "village_eve"),
        pop(2, "夕方、村の長老が花畑の門のことを教えてくれました。"),
    ], end=8, hue=30),

    chapter(7, "クモの巣", "ヨルのおねがい", "cave", [
        pop(0, "洞窟の奥には、銀色の大きな巣が広がっていました。"),
        box(0, YORU, "ヨル「この巣で、大樹の光を少しずつ集めていたんだ。」"),
        box(0, MITSUBA, "ミツバ「えっ、光を取っていたのはヨルなの？」"),
        box(1, YORU, "ヨル「暗いのがこわくて……。でも、もう返したい。」"),
        illust(1, 6),
        box(2, YORU, "ヨル「光を運ぶのを、手伝ってくれないか？」"),
        choice(2, "ヨルを手伝う", 9, "こわくて逃げ出す", 10, textbox=1),
    ], end=None, hue=285, item="crystal"),

    chapter(8, "花畑の門", "ふしぎな光", "flower_gate", [
        pop(0, "花畑の奥に、大きな花の門がそびえていました。"),
        box(0, HOTARU, "ホタル「門の向こうは、チョウ姫さまのお城だよ。」"),
        pop(1, "そのとき、門の横で、ふしぎな光がふわりとゆれました。"),
        effect(1, "strange_light"),
        box(2, MITSUBA, "ミツバ「あの光、なんだか大樹の光に似ている……」"),
        choice(2, "門をくぐってお城へ", 11, "ふしぎな光を追いかける", 13),
    ], end=None, hue=320),

    chapter(9, "ヨルの涙", "光をはこぶ夜", "cave", [
        black(0, "ミツバとヨルは、集めた光をつぼにつめました。"),
        box(0, YORU, "ヨル「ほんとうは、ずっとひとりでさみしかったんだ。」"),
        box(1, MITSUBA, "ミツバ「もう、ひとりじゃないよ。」"),
        illust(1, 7),
        se(1, "chime"),
        pop(2, "洞窟を出ると、花畑の向こうにお城が見えました。", bg="flower_gate"),
    ], end=11, hue=250, item="crystal"),

    chapter(10, "逃げた先", "霧の中へ", "valley", [
        pop(0, "ミツバは夢中で洞窟を飛び出しました。"),
        book(0, 6),
        pop(0, "気がつくと、あたりは真っ白な霧につつまれていました。"),
        box(1, MITSUBA, "ミツバ「ヨル、ごめんね……。あとで、きっと謝りに行く。」"),
        se(1, "wind"),
        pop(2, "霧の向こうから、水の流れる音が聞こえてきます。"),
    ], end=12, hue=170, item="dew"),

    chapter(11, "チョウの城", "姫のお茶会", "castle", [
        pop(0, "お城では、チョウ姫がお茶会を開いていました。"),
        box(0, CHOU, "チョウ姫「まあ、かわいいお客さま。どうぞこちらへ。」"),
        box(1, CHOU, "チョウ姫「大樹のことなら、丘の上の長老に聞くといいわ。」"),
        illust(1, 8),
        box(2, MITSUBA, "ミツバ「ありがとうございます！すぐに行ってみます。」"),
        pop(2, "チョウ姫は、旅のおまもりに花の種をくれました。"),
    ], end=14, hue=300),

    chapter(12, "霧の谷", "しずくの道しるべ", "valley", [
        pop(0, "霧の谷には、しずくでできた道しるべがありました。"),
        se(0, "water"),
        pop(0, "しずくは、丘のほうを指して光っています。"),
        illust(1, 9),
        box(1, MITSUBA, "ミツバ「この光についていけば、きっと大丈夫。」"),
        pop(2, "霧がはれると、目の前に緑の丘が広がっていました。"),
    ], end=14, hue=185, item="dew"),

    chapter(13, "まぼろしの光", "夢の花畑", "flower_gate", [
        pop(0, "光を追いかけるうちに、ミツバは花畑の奥へ迷いこみました。"),
        bgch(1, "dream"),
        pop(1, "あたりは、いつのまにか夢のような花畑に変わっていました。"),
        box(1, MITSUBA, "ミツバ「あったかい……。なんだか、ねむくなってきた……」"),
        black(2, "ミツバは花のベッドで、ぐっすり眠ってしまいました。"),
        black(2, "大樹の光のことも、仲間のことも、夢の中にとけていきます。"),
    ], end="end1", hue=330),

    chapter(14, "再会", "丘の上の長老", "hill", [
        pop(0, "丘の上で、なつかしい声がしました。"),
        box(0, KUMA, "クマじい「おお、ミツバ！よくここまで来たのう。」"),
        box(0, HOTARU, "ホタル「わたしも、いっしょに行く！」"),
        box(1, KUMA, "クマじい「大樹が心配でな。ここからなら大樹がよく見える。」"),
        illust(1, 10),
        note("（風が、少しつめたくなってきました。）"),
        se(2, "thunder"),
        pop(2, "遠くの空で、ごろごろと雷が鳴りはじめました。"),
    ], end=15, hue=95, item="berry"),

    chapter(15, "嵐の夜", "みんなで雨やどり", "storm", [
        black(0, "その夜、はげしい嵐が丘をおそいました。"),
        se(0, "thunder"),
        box(0, HOTARU, "ホタル「こわくないよ。わたしの光で、みんなを照らすから。」"),
        box(1, MITSUBA, "ミツバ「ホタル……ありがとう。」"),
        illust(1, 11),
        bgch(2, "dawn"),
        pop(2, "嵐が去ると、朝日の中に大樹の姿がくっきりと見えました。"),
    ], end=16, hue=220, item="dew"),

    chapter(16, "大樹のふもと", "上か、下か", "tree_foot", [
        pop(0, "ついに、はちみつの大樹のふもとにたどり着きました。"),
        box(0, KUMA, "クマじい「光のみなもとは、木のてっぺんか根っこの奥か……」"),
        effect(1, "roots"),
        box(1, HOTARU, "ホタル「どっちに行っても、きっと意味があるよ。」"),
        choice(2, "枝をのぼって上へ", 17, "根っこをたどって下へ", 18),
    ], end=None, hue=60, item="honey"),

    chapter(17, "枝の上の道", "風とあそぶ", "branches", [
        pop(0, "ミツバは、大樹の枝をひとつずつのぼっていきました。"),
        se(0, "wind"),
        pop(0, "風がふくたびに、葉っぱがさらさらと歌います。"),
        illust(1, 12),
        box(1, MITSUBA, "ミツバ「もう少しで、てっぺんが見えるはず！」"),
        pop(2, "枝の先に、ふわふわの大きな巣がありました。"),
    ], end=19, hue=125, item="honey"),

    chapter(18, "根っこの迷路", "地下へつづく道", "roots", [
        pop(0, "根っこのすきまは、迷路のように入りくんでいます。"),
        box(0, HOTARU, "ホタル「こっちだよ！わたしが照らしてあげる。」"),
        note("（二ひきは、何度も行き止まりにぶつかりました。）"),
        se(1, "step"),
        pop(1, "奥へ進むほど、土のにおいが強くなっていきます。"),
        box(2, MITSUBA, "ミツバ「水の音……。この下に、泉があるのかな？」"),
    ], end=20, hue=20, item="crystal"),

    chapter(19, "空の巣", "女王さまの手紙", "sky", [
        pop(0, "巣の中には、女王さまからの手紙が置いてありました。"),
        effect(0, "letter"),
        box(0, QUEEN, "女王さま「ミツバへ。光を返すには、心をこめたみつが必要です。」"),
        illust(1, 13),
        box(1, MITSUBA, "ミツバ「心をこめたみつ……。わたしにできるかな。」"),
        pop(2, "空の上から、大樹のてっぺんがすぐそこに見えました。"),
    ], end=21, hue=205, item="star"),

    chapter(20, "地下の泉", "泉の声", "spring", [
        pop(0, "根っこの奥に、青くかがやく泉がありました。"),
        se(0, "water"),
        box(0, HOTARU, "ホタル「この泉が、大樹に水を送っているんだね。」"),
        illust(1, 14),
        black(2, "泉の声がしました。「ここを守る者が、いなくなってしまったの」"),
        box(2, MITSUBA, "ミツバ「それなら、わたしがここを守ります。」"),
    ], end=22, hue=190, item="dew"),

    chapter(21, "最後の選択", "光をどうする？", "tree_top", [
        pop(0, "大樹のてっぺんで、光はかすかにまたたいていました。"),
        box(0, MITSUBA, "ミツバ「集めたみつを、ぜんぶ大樹にあげよう。」"),
        box(1, KUMA, "クマじい「ひとりで背負うか、みんなの力を借りるか。」"),
        se(1, "chime"),
        box(1, KUMA, "クマじい「決めるのは、ミツバじゃ。」"),
        choice(2, "自分の光をわける", 23, "みんなを呼びに行く", 24, textbox=1),
    ], end=None, hue=45, item="honey"),

    chapter(22, "泉のほとり", "守り手になる", "spring", [
        pop(0, "ミツバは、泉の守り手になることを決めました。"),
        box(0, HOTARU, "ホタル「ミツバ……。ときどき、会いに来てもいい？」"),
        box(1, MITSUBA, "ミツバ「もちろん！待ってるからね。」"),
        se(1, "sparkle"),
        black(2, "泉の水は大樹をうるおし、花の国に少しずつ光がもどりました。"),
    ], end="end2", hue=180, item="dew"),

    chapter(23, "ひとりの光", "ミツバの決心", "tree_top", [
        black(0, "ミツバは、自分の羽の光を大樹にそっと分けました。"),
        se(0, "sparkle"),
        box(0, MITSUBA, "ミツバ「これで、元気になるかな……」"),
        box(1, HOTARU, "ホタル「ミツバ！羽の光が、消えかけてるよ！」"),
        black(2, "ミツバは、大樹の枝の上でしずかに目を閉じました。"),
    ], end=25, hue=35, item="honey"),

    chapter(24, "みんなの光", "国じゅうに呼びかける", "festival", [
        pop(0, "ミツバは、国じゅうの虫たちに呼びかけました。"),
        box(0, CHOU, "チョウ姫「わたくしたちも、お手伝いしますわ。」"),
        box(0, YORU, "ヨル「ぼくの巣の光も、ぜんぶ返す。」"),
        pop(1, "みんなの集めたみつが、大樹のまわりに集まっていきます。"),
        se(1, "bell"),
        pop(2, "夜になると、大樹のまわりに灯りがともりはじめました。"),
    ], end=26, hue=15, item="lantern"),

    chapter(25, "しずかな朝", "目をさますと", "tree_top", [
        pop(0, "ミツバが目をさますと、やわらかな朝の光がさしていました。"),
        box(0, QUEEN, "女王さま「ミツバ、あなたの光が大樹を目ざめさせたのよ。」"),
        illust(1, 15),
        box(1, MITSUBA, "ミツバ「女王さま！来てくれたんだ。」"),
        pop(2, "大樹の幹が、どくん、どくんと脈をうちはじめました。"),
    ], end=27, hue=55, item="honey"),

    chapter(26, "光の祭り", "ランタンの夜", "festival", [
        pop(0, "大樹のまわりで、光のお祭りがはじまりました。"),
        effect(0, "lantern"),
        box(0, HOTARU, "ホタル「見て！みんなの光で、夜空が明るいよ！」"),
        illust(1, 16),
        box(1, MITSUBA, "ミツバ「こんなにたくさんの仲間がいたんだね。」"),
        pop(2, "お祭りは、朝までつづきました。"),
        se(2, "bell"),
    ], end=28, hue=10, item="lantern"),

    chapter(27, "大樹の目覚め", "金色の花", "tree_bloom", [
        black(0, "大樹の枝という枝に、金色のつぼみがふくらみました。"),
        box(0, KUMA, "クマじい「なんと……こんな大樹は、わしも初めて見るわい。」"),
        note("（つぼみは、みんなの光を受けて、少しずつふくらんでいきました。）"),
        se(1, "chime"),
        pop(1, "ぽん、ぽん、とつぼみがひらいていきます。"),
        box(2, YORU, "ヨル「きれいだ……。暗いのも、もうこわくない。」"),
    ], end=29, hue=48, item="star"),

    chapter(28, "祭りのあと", "またあした", "festival", [
        pop(0, "お祭りのあと、みんなは大樹の下で眠りました。"),
        box(0, MITSUBA, "ミツバ「来年も、みんなでお祭りしようね。」"),
        box(1, CHOU, "チョウ姫「ええ、きっと。約束よ。」"),
        black(2, "大樹は毎年、お祭りの夜にだけ光るようになりました。"),
    ], end="end3", hue=5, item="lantern"),

    chapter(29, "光の大樹", "花の国の春", "tree_bloom", [
        pop(0, "花の国じゅうに、春の光がもどってきました。"),
        effect(0, "bloom"),
        box(0, QUEEN, "女王さま「ミツバ、あなたは花の国のほこりです。」"),
        box(1, MITSUBA, "ミツバ「みんなのおかげです。ひとりじゃ、できなかった。」"),
        se(1, "sparkle"),
        black(2, "こうして、はちみつの大樹は、また花の国を照らしはじめました。"),
        black(2, "そして、ミツバの新しい毎日がはじまるのです。"),
    ], end="end4", hue=52, item="star"),

    chapter(30, "番外編", "ヨルのおはなし", "night", [
        black(0, "これは、ミツバと出会う前の、ヨルのお話。"),
        box(0, YORU, "ヨル「暗い洞窟は、いつもひとりぼっちだった。」"),
        book(0, 7),
        box(1, YORU, "ヨル「大樹の光を見ていると、さみしさが少しだけ消えた。」"),
        effect(1, "moon"),
        box(2, YORU, "ヨル「だから、つい光を集めてしまったんだ。」"),
        pop(2, "今、ヨルの巣には、いつも友だちの笑い声がひびいています。"),
    ], end=1, hue=260, item="star"),
]

# Ending pictures ("images/background/endN_*.jpg") and the pictures the endings unlock.
ENDINGS = {
    "end1": {"title": "エンディング1", "subtitle": "ゆめの花畑", "hue": 330},
    "end2": {"title": "エンディング2", "subtitle": "泉の守り手", "hue": 185},
    "end3": {"title": "エンディング3", "subtitle": "光の祭り", "hue": 10},
    "end4": {"title": "エンディング4", "subtitle": "はちみつの大樹", "hue": 50},
}

# --------------------------------------------------------------------------------------------
# Game table ("lists/db_game_parameter.plist"). Times in seconds, short for a demo.
# --------------------------------------------------------------------------------------------

GAME = {
    "flower_recovery_time": 180,
    "tweet_recovery_time": 600,
    "movie_recovery_time": 300,
    "flower_text_time": "花がもどるまで",
    "max_item": 5,
    "item_recovery_time": 15,
    "item_recovery_start_time": 2,
    "txt_sns_tw": "「はにーてーる」でミツバと花を集めています！ #はにーてーる https://www.example.com/honeytale/",
    "txt_review": "「はにーてーる」を楽しんでいただけていますか？よろしければ、レビューで応援してください。",
    "txt_button_review1": "レビューを書く",
    "txt_button_review2": "あとで",
    "txt_button_review3": "今はしない",
    "tutorial1": "ようこそ！花をタップして集めると、ゲージがたまってお話が進みます。",
    "tutorial2": "花は時間がたつと、また咲きます。星のボタンを押すと、すぐに呼びもどせます。",
    "tutorial3": "読んだお話は、タイトルのストーリーマップからいつでも読み返せます。",
    "push_time1": "ミツバが花畑で待っています。",
    "push_time2": "花がたくさん咲いています。集めに行きませんか？",
    "push_time3": "大樹の光が、少しさみしそうです。",
    "push_time4": "ホタルが、ミツバをさがしています。",
    "push_time5": "クマじいが、はちみつをごちそうしたいそうです。",
    "push_time6": "お話の続きが、あなたを待っています。",
    "push_time7": "花の国に、新しい風がふいています。",
    "push_time8": "ミツバの旅は、まだ終わっていません。",
    "push_time9": "ひさしぶりに、花の国へ遊びに来ませんか？",
    "push_time10": "はちみつの大樹が、あなたの帰りを待っています。",
    "push_tweet": "つぶやきボーナスが、また受け取れます！",
    "push_icon": "花がもどってきました！",
    "review_send_url_and": "https://www.example.com/honeytale/review",
    "apps_url_and": "https://www.example.com/honeytale/apps",
    "txt_retry": "このお話を、はじめから遊びますか？",
    "txt_retry_yes": "はい",
    "txt_retry_no": "いいえ",
    "txt_last_map": "すべてのお話をクリアしました！ストーリーマップに「番外編」が追加されました。",
    "txt_end_first": "エンディングおめでとう！ストーリーマップからお話を選んで、続きを遊べます。",
    "txt_first_game": "まずは「スタート」から、お話をはじめてください。",
    "txt_exstage1": "すべてのお話をクリアすると、「番外編」が読めるようになります。",
    "txt_exstage2": "「番外編」が読めるようになりました。ストーリーマップから選んでください。",
    "txt_book_info": "「お話を読む」で読み返し、「もう一度遊ぶ」でこのお話をはじめから遊べます。",
}

# --------------------------------------------------------------------------------------------
# Settings ("lists/settings.plist", table "settings"): placeholders of the ad networks'
# identifiers in their real forms. Replace them with the app's own values before release.
# --------------------------------------------------------------------------------------------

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
# Art recipes. Colours are "#rrggbb"; a hue is in degrees. The generator knows each kind.
# --------------------------------------------------------------------------------------------

# name: (kind, sky top, sky bottom, ground, accent)
BACKGROUNDS = {
    "meadow": ("meadow", "#8fd3ff", "#fff4c2", "#8bcf5a", "#ffd23f"),
    "hive": ("hive", "#f6b93b", "#fce38a", "#c8811a", "#fff1b8"),
    "forest": ("forest", "#7fc8a9", "#e8f6d8", "#4f8a3c", "#ffd166"),
    "crossroad": ("crossroad", "#9ad0f5", "#fdebd0", "#9ccc65", "#8d6e63"),
    "river": ("river", "#7ec8e3", "#e0f7fa", "#81c784", "#4fc3f7"),
    "cave": ("cave", "#1f1b33", "#3d3357", "#2a2540", "#b39ddb"),
    "village": ("village", "#ffc9a3", "#fff3e0", "#a5d6a7", "#ff8a65"),
    "village_eve": ("village", "#ff8a65", "#ffd180", "#7cb342", "#ffab40"),
    "flower_gate": ("gate", "#f8bbd0", "#fff0f5", "#9ccc65", "#ec407a"),
    "castle": ("castle", "#d1c4e9", "#f3e5f5", "#aed581", "#ba68c8"),
    "valley": ("valley", "#cfd8dc", "#f5f5f5", "#90a4ae", "#e0f2f1"),
    "dream": ("dream", "#f48fb1", "#e1bee7", "#ce93d8", "#fff59d"),
    "hill": ("hill", "#81d4fa", "#e1f5fe", "#7cb342", "#ffe082"),
    "storm": ("storm", "#263238", "#546e7a", "#37474f", "#fff176"),
    "dawn": ("hill", "#ffab91", "#fff8e1", "#8bc34a", "#ffe082"),
    "tree_foot": ("tree", "#a5d6f7", "#fff8e1", "#7cb342", "#ffca28"),
    "branches": ("branches", "#90caf9", "#e3f2fd", "#6d4c41", "#aed581"),
    "sky": ("sky", "#64b5f6", "#e3f2fd", "#ffffff", "#fff59d"),
    "roots": ("roots", "#3e2723", "#5d4037", "#4e342e", "#ffcc80"),
    "spring": ("spring", "#0d3b4f", "#1f6f8b", "#234e52", "#80deea"),
    "tree_top": ("treetop", "#ffcc80", "#fff3e0", "#8d6e63", "#ffd54f"),
    "festival": ("festival", "#1a237e", "#5c6bc0", "#33691e", "#ffb74d"),
    "tree_bloom": ("bloom", "#ffe082", "#fffde7", "#9ccc65", "#ffd700"),
    "night": ("night", "#0b1026", "#2c3e6b", "#1b2a3a", "#fff9c4"),
    # Screens of the game itself.
    "home_c": ("menu", "#ffe9a8", "#fff8e1", "#f6c945", "#e3a21a"),
    "home_bg": ("menu", "#bfe6ff", "#f3fbff", "#9ccc65", "#4fa3d9"),
    "top": ("title", "#ffcf6b", "#fff6d8", "#8bcf5a", "#e08a00"),
    "splash": ("splash", "#fffaf0", "#fff1cf", "#fffaf0", "#e0a000"),
    "black": ("black", "#000000", "#000000", "#000000", "#000000"),
    "end1": ("ending", "#f48fb1", "#fce4ec", "#ce93d8", "#ffffff"),
    "end2": ("ending", "#4dd0e1", "#e0f7fa", "#26a69a", "#ffffff"),
    "end3": ("ending", "#283593", "#7986cb", "#33691e", "#ffb74d"),
    "end4": ("ending", "#ffca28", "#fffde7", "#8bc34a", "#ffffff"),
}
# Backgrounds that need transparency are PNG (the tap-to-start overlay of the title).
PNG_BACKGROUNDS = {"top_start": ("tapstart", "#000000", "#000000", "#000000", "#ffffff")}

# name: (species, body colour, accent colour, caption)
PORTRAITS = {
    MITSUBA: ("bee", "#ffd23f", "#e85d75", "ミツバ"),
    QUEEN: ("queen", "#ffb300", "#8e24aa", "女王さま"),
    KUMA: ("bear", "#a1887f", "#ffcc80", "クマじい"),
    HOTARU: ("firefly", "#9ccc65", "#fff176", "ホタル"),
    YORU: ("spider", "#5e35b1", "#d1c4e9", "ヨル"),
    CHOU: ("butterfly", "#f06292", "#80deea", "チョウ姫"),
}

# Illustrations without a picture-book entry: name -> (motif, hue, caption)
EFFECTS = {
    "tree": ("tree", 45, "はちみつの大樹"),
    "strange_light": ("light", 320, "ふしぎな光"),
    "roots": ("roots", 25, "大樹の根っこ"),
    "letter": ("letter", 35, "女王さまの手紙"),
    "lantern": ("lantern", 20, "光のランタン"),
    "bloom": ("bloom", 50, "金色の花"),
    "moon": ("moon", 240, "ヨルの見た月"),
}

# Picture-book entries 1–19: number -> (motif, hue, caption). 17–19 come from the endings.
PICTURES = {
    1: ("sunrise", 45, "旅立ちの朝"),
    2: ("honeypot", 35, "金色のつぼ"),
    3: ("crossroad", 90, "二つの道"),
    4: ("river", 195, "ひかりの川"),
    5: ("eyes", 265, "八つの目"),
    6: ("web", 285, "銀色の巣"),
    7: ("tear", 250, "ヨルの涙"),
    8: ("teacup", 300, "姫のお茶会"),
    9: ("drops", 185, "しずくの道しるべ"),
    10: ("hill", 95, "丘の上の再会"),
    11: ("storm", 220, "嵐の夜"),
    12: ("leaves", 125, "風の枝"),
    13: ("nest", 205, "空の巣"),
    14: ("spring", 190, "地下の泉"),
    15: ("sunrise", 55, "しずかな朝"),
    16: ("lantern", 10, "ランタンの夜"),
    17: ("dream", 330, "ゆめの花畑"),
    18: ("spring", 185, "泉の守り手"),
    19: ("lantern", 15, "光の祭り"),
}

# Sounds: effect name -> synthesis style; the fixed effects of the game; the title music.
SOUND_EFFECTS = {
    "effect_se_bell": "bell",
    "effect_se_chime": "chime",
    "effect_se_wind": "wind",
    "effect_se_water": "water",
    "effect_se_step": "step",
    "effect_se_thunder": "thunder",
    "effect_se_sparkle": "sparkle",
    "se1": "click",
    "se2": "heart",
    "se3": "pickup",
}
