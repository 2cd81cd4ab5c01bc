#!/usr/bin/env python3
"""Writes the fuzzers' seed corpus: WAV layouts for fuzz_wavereader, the
inputs from which fuzz_wavestructure builds its WAV sources, and CUE sheets
for fuzz_cuesheet, one file per seed.

    make_corpus.py OUTPUT_DIR

makes OUTPUT_DIR/fuzz_wavereader, OUTPUT_DIR/fuzz_wavestructure and
OUTPUT_DIR/fuzz_cuesheet anew. The seeds are small, so the fuzzers mutate
them quickly.
"""

import shutil
import struct
import sys
from pathlib import Path

# ---------------------------------------------------------------- WAV sources


def chunk(ident, body, pad=True):
    data = ident + struct.pack("<I", len(body)) + body
    if pad and len(body) % 2:
        data += b"\0"
    return data


def riff(chunks, riff_size=None):
    size = 4 + len(chunks) if riff_size is None else riff_size
    return b"RIFF" + struct.pack("<I", size) + b"WAVE" + chunks


def fmt(channels=2, rate=44100, bits=16, size=16, tag=1):
    align = channels * bits // 8
    body = struct.pack("<HHIIHH", tag, channels & 0xFFFF, rate & 0xFFFFFFFF,
                       (rate * align) & 0xFFFFFFFF, align & 0xFFFF, bits & 0xFFFF)
    if size >= 18:
        body += struct.pack("<H", size - 18) + b"\x5a" * (size - 18)
    return chunk(b"fmt ", body[:size])


# The sub-format GUIDs of WAVE_FORMAT_EXTENSIBLE: a format tag, then these.
GUID_TAIL = bytes.fromhex("000000001000800000aa00389b71")


def extensible_fmt(channels=2, rate=44100, bits=24, mask=3, sub_format=1):
    """A 40-byte "fmt " as sox and ffmpeg write it."""
    body = fmt(channels, rate, bits, tag=0xFFFE)[8:]
    body += struct.pack("<HHIH", 22, bits, mask, sub_format) + GUID_TAIL
    return chunk(b"fmt ", body)


def pcm(frames, channels=2, bits=16):
    """Samples that differ per frame and channel."""
    width = bits // 8
    out = bytearray()
    for frame in range(frames):
        for channel in range(channels):
            value = (frame * 2654435761 + channel * 40503) & ((1 << bits) - 1)
            out += value.to_bytes(width, "little")
    return bytes(out)


def smpl(loops):
    body = bytes(28) + struct.pack("<II", len(loops), 0)
    for start, end in loops:
        body += struct.pack("<IIIIII", 1, 0, start, end, 0, 0)
    return chunk(b"smpl", body)


def wav_seeds():
    seeds = {}
    for channels in (1, 2):
        for bits in (16, 24):
            for fmt_size in (16, 18, 40):
                name = f"plain_{channels}ch_{bits}bit_fmt{fmt_size}"
                seeds[name] = riff(fmt(channels, 44100, bits, fmt_size)
                                   + chunk(b"data", pcm(48, channels, bits)))
    seeds["six_channels_24bit"] = riff(fmt(6, 48000, 24) + chunk(b"data", pcm(20, 6, 24)))
    seeds["fmt_short_12"] = riff(fmt(2, 44100, 16, 12) + chunk(b"data", pcm(16)))
    seeds["fmt_odd_17_padded"] = riff(fmt(2, 44100, 16, 17) + chunk(b"data", pcm(16)))
    seeds["fmt_odd_17_unpadded"] = riff(chunk(b"fmt ", fmt(2, 44100, 16, 18)[8:8 + 17], pad=False)
                                        + chunk(b"data", pcm(16)))
    seeds["extensible_24bit"] = riff(extensible_fmt(2, 96000, 24) + chunk(b"data", pcm(24, 2, 24)))
    seeds["extensible_six_channels"] = riff(extensible_fmt(6, 48000, 16, mask=0x60F)
                                            + chunk(b"LIST", b"INFOISFT\x0e\0\0\0Lavf58.76.100\0")
                                            + chunk(b"data", pcm(8, 6, 16)))
    seeds["extensible_float"] = riff(extensible_fmt(2, 44100, 32, sub_format=3) + chunk(b"data", pcm(8, 2, 32)))
    seeds["extensible_no_sub_format"] = riff(fmt(2, 44100, 16, 18, tag=0xFFFE) + chunk(b"data", pcm(16)))
    seeds["tag_ac3"] = riff(fmt(2, 48000, 16, tag=0x2000) + chunk(b"data", pcm(16)))
    seeds["list_before_data"] = riff(fmt() + chunk(b"LIST", b"INFOISFT\x0e\0\0\0Lavf58.76.100\0")
                                     + chunk(b"data", pcm(32)))
    seeds["odd_chunk_padded"] = riff(fmt() + chunk(b"junk", b"abc") + chunk(b"data", pcm(16)))
    seeds["odd_chunk_unpadded"] = riff(fmt() + chunk(b"junk", b"abc", pad=False) + chunk(b"data", pcm(16)))
    seeds["odd_data_then_chunk"] = riff(fmt(1, 8000, 24) + chunk(b"data", pcm(5, 1, 24))
                                        + chunk(b"id3 ", b"ID3\x03\0\0\0\0\0\0"))
    seeds["partial_frame"] = riff(fmt() + chunk(b"data", pcm(16) + b"\1\2\3"))
    seeds["smpl_after_data"] = riff(fmt() + chunk(b"data", pcm(64)) + smpl([(8, 39)]))
    seeds["smpl_before_data"] = riff(fmt() + smpl([(4, 20)]) + chunk(b"data", pcm(32)))
    seeds["smpl_two_loops"] = riff(fmt() + chunk(b"data", pcm(40)) + smpl([(2, 9), (10, 30)]))
    seeds["smpl_no_loops"] = riff(fmt() + chunk(b"data", pcm(40)) + smpl([]))
    seeds["smpl_loop_past_end"] = riff(fmt() + chunk(b"data", pcm(20)) + smpl([(0, 1000)]))
    seeds["smpl_short_body"] = riff(fmt() + chunk(b"data", pcm(20)) + chunk(b"smpl", bytes(30) + b"\1"))
    seeds["two_data_chunks"] = riff(fmt() + chunk(b"data", pcm(10)) + chunk(b"data", pcm(30)))
    seeds["riff_size_zero"] = riff(fmt() + chunk(b"data", pcm(16)), riff_size=0)
    seeds["riff_size_short"] = riff(fmt() + chunk(b"data", pcm(16)), riff_size=4 + 24 + 2)
    seeds["streamed_sizes"] = riff(fmt() + b"data\xff\xff\xff\xff" + pcm(24), riff_size=0xFFFFFFFF)
    seeds["truncated_in_data"] = riff(fmt() + chunk(b"data", pcm(64)))[:44 + 37]
    seeds["truncated_in_header"] = riff(fmt() + chunk(b"data", pcm(8)))[:40]
    seeds["truncated_in_fmt"] = riff(fmt() + chunk(b"data", pcm(8)))[:30]
    seeds["no_data_chunk"] = riff(fmt() + chunk(b"LIST", b"INFO"))
    seeds["huge_chunk_size"] = riff(fmt() + b"junk\xf0\xff\xff\xff" + chunk(b"data", pcm(8)))
    seeds["bits_8"] = riff(fmt(2, 44100, 8) + chunk(b"data", pcm(16, 2, 8)))
    seeds["bits_32"] = riff(fmt(2, 44100, 32) + chunk(b"data", pcm(8, 2, 32)))
    seeds["channels_zero"] = riff(fmt(0, 44100, 16) + chunk(b"data", pcm(8)))
    seeds["channels_negative"] = riff(fmt(0x8001, 44100, 16) + chunk(b"data", pcm(8)))
    seeds["rate_zero"] = riff(fmt(2, 0, 16) + chunk(b"data", pcm(8)))
    seeds["chunk_before_fmt"] = riff(chunk(b"JUNK", bytes(28)) + fmt() + chunk(b"data", pcm(8)))
    seeds["not_riff"] = b"RIFX" + riff(fmt() + chunk(b"data", pcm(4)))[4:]
    seeds["empty_data"] = riff(fmt() + chunk(b"data", b""))
    seeds["zero_id_before_data"] = riff(fmt() + bytes(8) + chunk(b"data", pcm(16)))
    seeds["unprintable_id_before_data"] = riff(fmt() + chunk(b"\xa9nam", b"Title") + chunk(b"data", pcm(16)))
    seeds["unprintable_between_data_and_smpl"] = riff(fmt() + chunk(b"data", pcm(40)) + chunk(b"\xa9nam", b"Titles")
                                                      + smpl([(4, 19)]))
    return seeds


# ------------------------------------------------- inputs of fuzz_wavestructure


def structure(chunks=(), padded=True, channels=2, bits=16, streamed=False, rate=44100,
              fmt_extra=b"", extensible=False, frames=16, partial=0, pad=0, data=None, after=(),
              sampler=None):
    """The input from which fuzz_wavestructure builds a source with these
    chunks (id, body) between "fmt " and "data", and the chunks after it,
    ending with a "smpl" chunk when sampler is (loops, end frame); read in
    the order it reads: flags, rate, "fmt " size and extension (or the top
    bit for an extensible "fmt " of the PCM sub-format), frames, partial
    frame, chunk count, each chunk (id, size, body), the audio, then what
    comes after it; a pad byte follows every odd body when padded. An id
    that is not four printable characters is marked in its size's top bit,
    which keeps it as it is."""
    flags = (1 if padded else 0) | (2 if streamed else 0) | (4 if bits == 24 else 0)
    flags |= ((channels - 1) % 6) << 3
    out = bytearray([flags]) + struct.pack("<H", (rate - 1) & 0xFFFF)

    def body(content):
        out.extend(content)
        if padded and len(content) % 2:
            out.append(pad)

    def other(ident, content):
        raw = 0x8000 if any(c < 0x20 or c > 0x7E for c in ident) else 0
        out.extend(ident + struct.pack("<H", len(content) | raw))
        body(content)

    assert not (extensible and fmt_extra)
    out.append(0x80 if extensible else len(fmt_extra))
    body(fmt_extra)
    frame_size = channels * bits // 8
    out += bytes([frames - 3, partial, len(chunks)])
    for ident, content in chunks:
        other(ident, content)
    audio = pcm(frames, channels, bits) + bytes(partial) if data is None else data
    assert len(audio) == frames * frame_size + partial
    body(audio)
    if after or sampler:
        out.append(len(after) | (4 if sampler else 0))
        for ident, content in after:
            other(ident, content)
        if sampler:
            loops, end = sampler
            out += bytes([loops]) + struct.pack("<H", end)
    return bytes(out)


def structure_seeds():
    # Read one byte on, "xLIS" and its size are "LIST" with a body of 4 bytes,
    # followed by a "data" header: the source holds both ways.
    both = b"\0abcd" + b"data" + struct.pack("<I", 8) + bytes(1108 - 13)
    return {
        "plain": structure(),
        "no_chunks_24bit_mono": structure(channels=1, bits=24, frames=9),
        "six_channels": structure(channels=6, bits=24, frames=5),
        "extensible_24bit": structure(bits=24, extensible=True, frames=9),
        "extensible_six_channels": structure([(b"LIST", b"INFOISFT\x0e\0\0\0Lavf58.76.100\0")],
                                             channels=6, extensible=True, frames=5),
        "odd_fmt_padded": structure(fmt_extra=b"\1"),
        "odd_fmt_unpadded": structure(fmt_extra=b"\1", padded=False),
        "odd_chunks_padded": structure([(b"LIST", b"INFOx"), (b"abc ", b"abc"), (b"id3 ", b"ID3\3\0\0\0")]),
        "odd_chunks_unpadded": structure([(b"LIST", b"INFOx"), (b"abc ", b"abc"), (b"id3 ", b"ID3\3\0\0\0")],
                                         padded=False),
        "printable_pad_byte": structure([(b"LIST", b"INFOx")], pad=ord("x")),
        "tie_then_junk": structure([(b"LIST", b"INFOx"), (b"JUNK", bytes(0x142))], padded=False),
        "both_ways": structure([(b"LIST", b"INFOx"), (b"xLIS", both)], padded=False),
        "odd_data_unpadded": structure(channels=1, bits=24, frames=3, padded=False),
        "partial_frame_padded": structure(partial=1),
        "streamed_riff_size": structure([(b"JUNK", bytes(7))], streamed=True, padded=False),
        "zero_id_before_data": structure([(bytes(4), b"")]),
        "unprintable_id_unpadded": structure([(b"\xa9nam", b"Title"), (b"LIST", b"INFO")], padded=False),
        "unprintable_between_data_and_smpl": structure(frames=20, after=[(b"\xa9nam", b"Titles")],
                                                       sampler=(1, 9)),
        "odd_data_unpadded_then_smpl": structure(channels=1, bits=24, frames=9, padded=False,
                                                 after=[(b"id3 ", b"ID3")], sampler=(2, 4)),
    }


# ------------------------------------------------------------------ CUE sheets

EAC = """REM GENRE Rock
REM DATE 1994
REM DISCID 8A0B2C0D
REM COMMENT "ExactAudioCopy v1.6"
CATALOG 0724383234425
PERFORMER "The Example Band"
TITLE "Songs From The Seed"
FILE "Range.wav" WAVE
  TRACK 01 AUDIO
    TITLE "Opening"
    PERFORMER "The Example Band"
    ISRC GBAYE9400001
    INDEX 01 00:00:00
  TRACK 02 AUDIO
    TITLE "Second Song"
    PERFORMER "The Example Band"
    FLAGS DCP
    INDEX 00 03:58:70
    INDEX 01 04:00:12
  TRACK 03 AUDIO
    TITLE "  Blanks Inside  "
    PERFORMER "Guest & Friends"
    INDEX 00 08:11:40
    INDEX 01 08:13:00
"""

FOOBAR = """REM DATE 2003
REM GENRE "Electronic"
REM COMMENT "foobar2000"
PERFORMER "Artist"
TITLE "Album"
FILE "Artist - Album.wav" WAVE
  TRACK 01 AUDIO
    TITLE "One"
    INDEX 01 00:00:00
  TRACK 02 AUDIO
    TITLE "Two"
    INDEX 01 05:12:33
  TRACK 03 AUDIO
    TITLE "Three"
    INDEX 01 10:40:01
"""

CDRWIN = """FILE "CDImage.wav" WAVE
TRACK 01 AUDIO
INDEX 01 00:00:00
TRACK 02 AUDIO
PREGAP 00:02:00
INDEX 01 04:10:50
"""

IMGBURN = """REM Created by ImgBurn
PERFORMER "Various Artists"
TITLE "Compilation"
FILE "CDImage.wav" WAVE
  TRACK 01 AUDIO
    PERFORMER "First Artist"
    TITLE "Hit"
    INDEX 00 00:00:00
    INDEX 01 00:02:00
  TRACK 02 AUDIO
    PERFORMER "Second Artist"
    TITLE "Another Hit"
    INDEX 00 03:30:10
    INDEX 01 03:32:10
"""

NO_NAMES = """FILE "disc.wav" WAVE
  TRACK 01 AUDIO
    PERFORMER "Somebody"
    INDEX 01 00:00:00
  TRACK 02 AUDIO
    INDEX 01 01:00:00
"""


def sheet_seeds():
    seeds = {
        "eac": EAC,
        "foobar": FOOBAR,
        "cdrwin_pregap": CDRWIN,
        "imgburn": IMGBURN,
        "no_album_names": NO_NAMES,
        "empty": "",
        "blank_lines": "\n   \n\t\n",
        "no_tracks": 'PERFORMER "A"\nTITLE "B"\nFILE "disc.wav" WAVE\n',
        "no_file_line": 'TITLE "Album"\nTRACK 1 AUDIO\nINDEX 01 00:00:00\n',
        "lower_case_keywords": 'performer "a"\ntitle "b"\nfile "disc.wav" wave\ntrack 01 audio\n'
                               'index 01 00:00:00\ntrack 02 audio\nindex 00 01:00:00\nindex 01 01:02:00\n',
        "no_blanks": 'FILE"disc.wav"WAVE\nTRACK01AUDIO\nINDEX0100:00:00\n',
        "folder_in_file": 'FILE "C:\\Music\\Rips\\disc.wav" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n',
        "relative_file": 'FILE "../x/CDImage.wav" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n',
        "missing_file": 'FILE "nowhere.wav" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n',
        "two_file_lines": 'FILE "disc.wav" WAVE\nFILE "Range.wav" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n',
        "file_after_track": 'TRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE "disc.wav" WAVE\n',
        "file_mp3": 'FILE "disc.mp3" MP3\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n',
        "track_mode1": 'FILE "disc.wav" WAVE\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n',
        "track_without_index_last": 'FILE "disc.wav" WAVE\nTRACK 01 AUDIO\n',
        "track_without_index_middle": 'TRACK 01 AUDIO\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n',
        "index_without_track": 'INDEX 01 00:00:00\nTRACK 01 AUDIO\n',
        "double_index": 'TRACK 01 AUDIO\nINDEX 01 00:00:00\nINDEX 01 00:01:00\n',
        "index00_first_track": 'INDEX 00 00:00:00\nTRACK 01 AUDIO\nINDEX 00 00:00:00\nINDEX 01 00:02:00\n',
        "index00_after_index01": 'TRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\n'
                                 'INDEX 01 02:00:00\nINDEX 00 01:58:00\nINDEX 00 01:59:00\n',
        "index_times": 'TRACK 01 AUDIO\nINDEX 01 01:02:03\nTRACK 02 AUDIO\nINDEX 01 00:75:00\n'
                       'TRACK 03 AUDIO\nINDEX 01 120:00:00\n',
        "index_huge": 'TRACK 01 AUDIO\nINDEX 01 99999999999999999999:00:00\nTRACK 02 AUDIO\n'
                      'INDEX 01 9223372036854775807:9223372036854775807:9223372036854775807\n',
        "index02": 'TRACK 01 AUDIO\nINDEX 01 00:00:00\nINDEX 02 00:10:00\n',
        "skipped_prefixes": 'CATALOGUE x\nFLAGSHIP\nREM x\nISRCx\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n',
        "lone_rem": 'REM\n',
        "rem_tab": 'REM\tcomment\n',
        "lower_rem": 'rem comment\n',
        "unquoted_title": 'TITLE Album\n',
        "songwriter": 'SONGWRITER "x"\n',
        "cdtextfile": 'CDTEXTFILE "x.cdt"\n',
        "postgap": 'TRACK 01 AUDIO\nINDEX 01 00:00:00\nPOSTGAP 00:02:00\n',
        "quote_inside": 'TITLE "a"b"\n',
        "unicode": 'PERFORMER "Sigur Rós"\nTITLE "Ágætis byrjun — 日本語"\nTRACK 01 AUDIO\n'
                   'TITLE "Svefn-g-englar"\nINDEX 01 00:00:00\n',
        "unknown_names_given": 'PERFORMER "Unknown Artist"\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n',
        "repeated_names": 'TITLE "a"\nTITLE "b"\nTRACK 01 AUDIO\nTITLE "c"\nINDEX 01 00:00:00\nTITLE "d"\n',
        "tracks_out_of_order": 'TRACK 05 AUDIO\nINDEX 01 00:00:00\nTRACK 05 AUDIO\nINDEX 01 00:00:00\n'
                               'TRACK 0 AUDIO\nINDEX 01 00:00:01\n',
    }
    encoded = {name: text.encode("utf-8") for name, text in seeds.items()}
    encoded["eac_crlf"] = EAC.replace("\n", "\r\n").encode("utf-8")
    encoded["eac_utf8_bom"] = b"\xef\xbb\xbf" + EAC.encode("utf-8")
    encoded["eac_utf16le_bom"] = EAC.encode("utf-16")  # with its byte-order mark
    encoded["eac_utf16be_bom"] = b"\xfe\xff" + EAC.encode("utf-16-be")
    encoded["foobar_latin1"] = FOOBAR.replace("Album", "Caf\u00e9").encode("latin-1")
    encoded["cr_only"] = FOOBAR.replace("\n", "\r").encode("utf-8")
    encoded["cr_at_end"] = b'TITLE "x"\r'
    encoded["no_final_newline"] = FOOBAR.rstrip("\n").encode("utf-8")
    encoded["nul_bytes"] = b'TITLE "a\0b"\nTRACK 01 AUDIO\0\n'
    encoded["invalid_utf8"] = b'TITLE "\xff\xfe\xc3"\nPERFORMER "\xe2\x82"\n'
    return encoded


def write(folder, seeds):
    if folder.exists():
        shutil.rmtree(folder)
    folder.mkdir(parents=True)
    for name, data in seeds.items():
        (folder / name).write_bytes(data)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_corpus.py OUTPUT_DIR")
    out = Path(sys.argv[1])
    write(out / "fuzz_wavereader", wav_seeds())
    write(out / "fuzz_wavestructure", structure_seeds())
    write(out / "fuzz_cuesheet", sheet_seeds())


if __name__ == "__main__":
    main()
