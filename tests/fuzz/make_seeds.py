#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpus (corpus/<target>/) from the tests' fixtures.

The targets read their input with libFuzzer's FuzzedDataProvider: texts from the front,
with a backslash and any other byte ending one, and numbers from the back, the last byte
first. Run it again after changing a fixture or an input layout.
"""

import pathlib

HERE = pathlib.Path(__file__).resolve().parent


class Input:
    def __init__(self):
        self.front = bytearray()
        self.back = bytearray()  # in the order the target takes them

    def text(self, data: bytes):
        self.front += data.replace(b"\\", b"\\\\") + b"\\x"

    def byte(self, value: int):
        self.back.append(value & 0xFF)

    def int32(self, value: int):
        biased = (value + 2**31) & 0xFFFFFFFF
        self.back += biased.to_bytes(4, "big")

    def bytes(self) -> bytes:
        return bytes(self.front) + bytes(reversed(self.back))


def write(target: str, name: str, data: bytes):
    folder = HERE / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


# Integer-text rule: a first byte of 1 takes the rest as UTF-8.
INTEGERS = ["0", "42", "$1E", "x1e", "0X1e", "+7", "-0", "   -5", "00000000002147483647",
            "-2147483648", "$FFFFFFFF", "-$FFFFFFFF", "0x80000000", "12 ", "+-5", "\t12", "4.5",
            "1e3", "0x", "$", "x", "0x1G", "$-1", "2147483648", "-2147483649", "$100000000",
            "99999999999999999999", "１２"]
for n, text in enumerate(INTEGERS):
    write("integertext", f"rule-{n:02}", b"\x01" + text.encode())

# Port names: a first byte of 1 takes the rest as UTF-8; with 8 added, the name is repeated.
PORT_NAMES = [b"COM1", b"com12", b"COM0", b"COM99999999999", b"/dev/ttyUSB0", b"ttyUSB0",
              b"/dev/pts/3", b"/dev/./pts/3", b"/dev/pts/../pts/7", b"COM3\x00", b"a\x1fb",
              b"\xd0\xaf\xd1\x80", b"/dev/serial/by-id/usb-Quorvex-if00"]
for n, name in enumerate(PORT_NAMES):
    write("portname", f"name-{n:02}", b"\x01" + name)
write("portname", "long", bytes([250]) + b"/dev/abcdefghijklmnop")  # UTF-8, 16 times

# Settings file: the kind of file, its content with how it is written (as it is, UTF-16
# little- or big-endian from each byte, or UTF-16 from the bytes as they are, after a byte
# order mark) and whether its line breaks become CR, then writes of (section index, key
# index, value text, whether the value is taken as UTF-16 code units, integer or text).
MISSING, REGULAR, LINK, PIPE, LINK_TO_PIPE, OVER_LIMIT = range(6)
AS_IS, UTF16_LE, UTF16_BE, UTF16_RAW = range(4)
SECTIONS = ["setting", "SETTING", "Other"]
KEYS = ["com", "sound", "time", "type", "TIME", "x"]
WINDOWS = (b"; Quorvex\r\ntop=before any section\r\n[Other]\r\ncom=COM9\r\n\r\n  [ SETTING ]  \r\n"
           b"  Com = \"COM3\" \r\nsound\t=\t'1'\r\nTIME = 45\r\ntime=99\r\n  ;type=1\r\ntype\r\n"
           b"empty=\r\npadded=\" a b \"\r\nmismatched=\"abc'\r\ninner=a=\"b\"\r\n[setting]\r\n"
           b"type=1\r\nextra=here\r\n[After]\r\ntype=3\r\n")
HAND_EDITED = (b"\xEF\xBB\xBF; Quorvex settings, edited by hand\r\n\r\n[Window]\r\nLeft=120\r\n"
               b"Caption=\xCF\xF0\xE8\xE2\xE5\xF2\r\n\r\n[Setting]\r\n; the console's port\r\n"
               b"  Com = \"COM7\" \r\nSound=1\r\n\xFF\xFE no equals sign\r\nTime = 30 \r\n"
               b"volume=\x80\x81\r\n\r\n[setting]\r\ntype=1\r\n[Last]\r\nnote=end")
WRITTEN = b"[setting]\ncom=COM1\nsound=0\ntime=60\ntype=2\n"
# Notepad's "Unicode", after its byte order mark: Cyrillic, a character outside the basic
# plane, an unpaired surrogate and an odd last byte.
NOTEPAD = "; Квиз 😀\r\n[Setting]\r\nCom = Порт\r\n\ud800=x\r\nTime=30\r\n".encode(
    "utf-16-le", "surrogatepass") + b"\x01"
FILES = {
    "missing": (MISSING, None, AS_IS, False),
    "empty": (REGULAR, b"", AS_IS, False),
    "windows": (REGULAR, WINDOWS, AS_IS, False),
    "hand-edited": (REGULAR, HAND_EDITED, AS_IS, False),
    "written": (REGULAR, WRITTEN, AS_IS, False),
    "no-break-at-end": (REGULAR, b"[setting]\r\ncom=COM5", AS_IS, False),
    "lone-cr-at-end": (REGULAR, b"; c\r\nx=1\r", AS_IS, False),
    "comment-only": (REGULAR, b"; c", AS_IS, False),
    "windows-cr": (REGULAR, WINDOWS.replace(b"\r\n", b"\n"), AS_IS, True),
    "cr-then-lf": (REGULAR, b"; c\r[setting]\r\n\n[other]\n", AS_IS, False),
    "windows-utf16": (REGULAR, WINDOWS, UTF16_LE, False),
    "hand-edited-utf16-big-endian": (REGULAR, HAND_EDITED, UTF16_BE, False),
    "written-utf16-cr": (REGULAR, WRITTEN, UTF16_LE, True),
    "notepad-unicode": (REGULAR, NOTEPAD, UTF16_RAW, False),
    "link": (LINK, WRITTEN, AS_IS, False),
    "pipe": (PIPE, None, AS_IS, False),
    "link-to-pipe": (LINK_TO_PIPE, None, AS_IS, False),
    "over-limit": (OVER_LIMIT, WRITTEN, AS_IS, False),
}
WRITES = [(0, 0, b" COM3 ", False, False), (1, 2, b"", False, True),
          (0, 3, b"'q\"", False, False), (2, 5, b"COM3\r\n[evil]", False, False),
          (0, 1, "Порт".encode(), False, False), (0, 0, b"\xFF\xFE\x00\xD8C\x00", True, False)]
for name, (kind, content, form, cr) in FILES.items():
    data = Input()
    data.byte(kind)
    if content is not None:
        data.text(content)
        data.byte(form)
        data.byte(cr)
    for section, key, value, units, integer in WRITES:
        data.byte(section)
        data.byte(key)
        data.text(value)
        data.byte(units)
        data.byte(integer)
        if integer:
            data.int32(-2147483648)
    write("profilefile", name, data.bytes())

# Question logic: time limit, sound, mode, the three scores of a game taken over, then events
# by their number in the target.
START, STOP, TICK, SLIDE, BYTES, NO, YES, CLOSE, SETTINGS, SCORE, ABOUT, SOUND, MODE, LIMIT = range(14)


def game(name, limit, sound, mode, events, scores=(0, 0, 0)):
    data = Input()
    data.int32(limit)
    data.byte(sound)
    data.byte(mode)
    for score in scores:
        data.int32(score)
    for event in events:
        kind, *args = event if isinstance(event, tuple) else (event,)
        data.byte(kind)
        if kind == SLIDE:
            data.byte(args[0] - 2)
        elif kind == BYTES:
            data.text(args[0])
        elif kind in (SOUND, MODE):
            data.byte(args[0])
        elif kind == LIMIT:
            data.int32(args[0])
    write("presspath", name, data.bytes())


def press(*teams):
    return (BYTES, bytes(teams))


# The worked game of five questions in the Tolmara mode.
game("worked-game", 60, 1, 1, [
    START, TICK, press(2), YES,
    START, TICK, press(1), NO, press(1, 3), YES,
    START, TICK, TICK, STOP,
    START, press(1), YES,
    START, press(2), NO, SCORE, (SLIDE, 6), (SLIDE, 6), SCORE, (SLIDE, 7),
])
game("panels", 60, 0, 0, [SETTINGS, (SLIDE, 2), (SLIDE, 2), SETTINGS, (SLIDE, 3), ABOUT,
                          (SLIDE, 9), START, (SLIDE, 4), STOP, (SLIDE, 5), STOP, (SLIDE, 5)])
game("frozen-dialog", 10, 0, 1, [START, press(0, 255, 3), CLOSE, START, START, press(3), START,
                                 press(2), NO, (LIMIT, -5), STOP, START, TICK, START, START, TICK])
game("expiry", 2, 1, 0, [START, TICK, TICK, press(1), YES, (SOUND, 0), (MODE, 1), START, TICK])
# A game taken over at the score limits and beyond them: right and wrong answers hold there.
game("score-limits", 60, 0, 1, [START, press(1), YES, START, press(2), NO, START, press(3), YES,
                                START, press(1), YES, START, press(2), NO],
     scores=(999990, -2147483648, 2147483647))

# A network button's messages: the protocol's own, and near misses, each as it is sent.
BUTTON_MESSAGES = [b'{"join":"4821"}', b'{"join":"4821","team":2}', b'{"press":7}',
                   b'{"resume":"0123456789abcdef0123456789abcdef"}', b'{"press":2147483647}',
                   b'{"join":"48210","team":2}', b'{"join":"4821","team":2.5}', b'{"press":-1}',
                   b'{"press":1,"team":3}', b'[{"press":1}]', b'{"press":"1"}']
for n, message in enumerate(BUTTON_MESSAGES):
    write("buttonprotocol", f"message-{n:02}", message)
