#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes the data of the search benchmark: COUNT memos of about SIZE bytes of mixed Japanese and
# ASCII text (CR LF lines), stored in OUT/memo.db with the memo store's own tables and, for the
# peers, as one UTF-8 file per memo in OUT/files/. Seeded, so every run writes the same texts.
#
# Usage: make_memos.py OUT [COUNT [SIZE]]      (default 20000 memos of 5000 bytes)
import os
import random
import sqlite3
import sys

out = sys.argv[1]
count = int(sys.argv[2]) if len(sys.argv) > 2 else 20000
size = int(sys.argv[3]) if len(sys.argv) > 3 else 5000

rng = random.Random(14)
kanji = ("会議 資料 予定 確認 連絡 東京 大阪 報告 作業 設計 試験 修正 検索 記録 番号 顧客 注文 "
         "請求 発送 在庫 品質 改善 開発 運用 障害 対応 完了 継続 準備 打合 議事 担当 部長 課長").split()
kana = "の が を に は で と も から まで です ます した する して こと もの ため".split()
ascii_words = ("memo note TODO meeting review fix bug release server client Tokyo Osaka data "
               "query index build test deploy update Velumora ticket error warning info").split()
# Rarer words, so that a search finds some memos and not all of them.
rare = ["議事録", "請求書", "障害報告"]


def line():
    parts = []
    for _ in range(rng.randint(4, 14)):
        r = rng.random()
        if r < 0.45:
            parts.append(rng.choice(kanji) + rng.choice(kana))
        elif r < 0.80:
            parts.append(" " + rng.choice(ascii_words) + " ")
        elif r < 0.92:
            parts.append("%04d-%02d-%02d" % (rng.randint(2000, 2030), rng.randint(1, 12), rng.randint(1, 28)))
        elif r < 0.995:
            parts.append(str(rng.randint(0, 99999)))
        else:
            parts.append(rng.choice(rare))
    return "".join(parts)


def text():
    lines = []
    total = 0
    while total < size:
        s = line()
        lines.append(s)
        total += len(s.encode("utf-8")) + 2
    return "\r\n".join(lines)


os.makedirs(os.path.join(out, "files"), exist_ok=True)
db_path = os.path.join(out, "memo.db")
if os.path.exists(db_path):
    os.remove(db_path)
db = sqlite3.connect(db_path)
db.executescript(
    "CREATE TABLE IF NOT EXISTS documents (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL, "
    "sort_order INTEGER NOT NULL, read_only INTEGER NOT NULL DEFAULT 0, deletion_protection INTEGER NOT "
    "NULL DEFAULT 0, created_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, updated_at TIMESTAMP NOT "
    "NULL DEFAULT CURRENT_TIMESTAMP);"
    "CREATE TABLE IF NOT EXISTS contents (id INTEGER PRIMARY KEY, content TEXT NOT NULL, created_at "
    "TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, updated_at TIMESTAMP NOT NULL DEFAULT "
    "CURRENT_TIMESTAMP);")
with db:
    for i in range(1, count + 1):
        body = text()
        title = "メモ %d %s" % (i, rng.choice(kanji))
        db.execute("INSERT INTO documents(id, title, sort_order) VALUES(?, ?, ?)", (i, title, i))
        db.execute("INSERT INTO contents(id, content) VALUES(?, ?)", (i, body))
        with open(os.path.join(out, "files", "%05d.txt" % i), "wb") as f:
            f.write(body.encode("utf-8"))
db.close()
