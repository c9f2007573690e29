"""Language files: one UTF-8 table (tools/assetgen/text/texts.tsv) becomes five
ISO 8859-1 files with CR LF line ends, 124 lines each (line k = text id k)."""
import os

LANGS = [("en", "GameText_en.txt"), ("fr", "GameText_fr.txt"), ("it", "GameText_it.txt"),
         ("ge", "GameText_ge.txt"), ("sp", "GameText_sp.txt")]
TEXT_COUNT = 124
MAX_CHARS = 256

TEXT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "text")


class TextError(Exception):
    pass


def load_table(path=None):
    path = path or os.path.join(TEXT_DIR, "texts.tsv")
    rows = {}
    with open(path, encoding="utf-8") as fh:
        header = fh.readline().rstrip("\n").split("\t")
        cols = {name: i for i, name in enumerate(header)}
        for n, line in enumerate(fh, start=2):
            line = line.rstrip("\n")
            if not line:
                continue
            cells = line.split("\t")
            if len(cells) != len(header):
                raise TextError("%s:%d: %d columns, expected %d" % (path, n, len(cells), len(header)))
            tid = int(cells[0])
            if tid in rows:
                raise TextError("%s:%d: id %d twice" % (path, n, tid))
            rows[tid] = {lang: cells[cols[lang]] for lang, _ in LANGS}
            rows[tid]["role"] = cells[cols["role"]]
    missing = [i for i in range(1, TEXT_COUNT + 1) if i not in rows]
    extra = [i for i in rows if not 1 <= i <= TEXT_COUNT]
    if missing or extra:
        raise TextError("ids missing %s, unexpected %s" % (missing, extra))
    return rows


def encode_line(text, lang, tid):
    for ch in text:
        if ord(ch) > 255 or ord(ch) < 32 or 127 <= ord(ch) < 160:
            raise TextError("text %d (%s): character %r (U+%04X) is not printable Latin-1"
                            % (tid, lang, ch, ord(ch)))
    if len(text) > MAX_CHARS:
        raise TextError("text %d (%s) is longer than %d characters" % (tid, lang, MAX_CHARS))
    return text.encode("latin-1") + b"\r\n"


def write_all(out_dir, rows=None):
    rows = rows or load_table()
    written = []
    for lang, name in LANGS:
        data = b"".join(encode_line(rows[i][lang], lang, i) for i in range(1, TEXT_COUNT + 1))
        with open(os.path.join(out_dir, name), "wb") as fh:
            fh.write(data)
        written.append(name)
    return written
