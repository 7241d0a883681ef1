#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the two fuzz corpora (corpus/state, corpus/preset).

The state seeds are JUCE binary XML (magic, 32-bit length, UTF-8 text, a zero) of "VANTUStateV1" elements
whose slots carry parameter trees in JUCE's own base-64 text (byte count, a dot, 6-bit groups taken from
the least significant bits first, in JUCE's table). Findings of fuzz runs are added to the same folders.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
MAGIC = 0x21324356


def juce_base64(data: bytes) -> str:
    value = int.from_bytes(data, "little")
    chars = (len(data) * 8 + 5) // 6
    return "%d.%s" % (len(data), "".join(TABLE[(value >> (6 * i)) & 63] for i in range(chars)))


def binary_xml(text: str) -> bytes:
    body = text.encode("utf-8")
    return struct.pack("<II", MAGIC, len(body)) + body + b"\0"


def params(values, marked=True) -> str:
    mark = ' filterOffSentinelsVersion="1"' if marked else ""
    children = "".join('<PARAM id="%s" value="%s"/>' % kv for kv in values)
    return "<VANTUParamsV1%s>%s</VANTUParamsV1>" % (mark, children)


A = [("inputGain", "0"), ("vantuDrive", "6.5"), ("vantuSwitch", "1"), ("vantuLevel", "-3"), ("outputGain", "0"),
     ("limiterButton", "1"), ("channelMode", "0"), ("hpfHz", "0"), ("lpfHz", "9000"), ("filterButton", "1"),
     ("wetPolarity", "0"), ("msDelayForPhase", "1.25"), ("globalMix", "80")]
B = [("vantuDrive", "2"), ("hpfHz", "10"), ("lpfHz", "20000")]
BASELINE = "0.5000000,0.6500000,1.0000000,0.4375000,0.5000000,0.5000000,0.0000000,0.0000000,0.8000000," \
           "1.0000000,0.0000000,0.2083333,0.8000000"


def state(attributes, slot_a, slot_b, extra="", tag="VANTUStateV1") -> bytes:
    attrs = "".join(' %s="%s"' % kv for kv in attributes)
    return binary_xml('<%s%s><STATE_A>%s</STATE_A><STATE_B>%s</STATE_B>%s</%s>'
                      % (tag, attrs, slot_a, slot_b, extra, tag))


def snapshot(tree: str) -> str:
    return juce_base64(binary_xml(tree))


def main():
    current = [("isStateA", "0"), ("uiShortcutsEnabled", "1"), ("globalBypassOn", "1"),
               ("slotPresetA", "User/Lead"), ("slotPresetB", "Factory/Default"), ("slotDirtyA", "1"),
               ("slotDirtyB", "0"), ("slotHasBaselineA", "1"), ("slotHasBaselineB", "1"),
               ("slotBaselineA01", BASELINE), ("slotBaselineB01", BASELINE), ("pluginVersion", "1.5.4")]
    older = '<PRESET_META><SLOT_A presetPath="User/Old" dirtyMask="2" baseline="%s"/>' \
            '<SLOT_B presetPath="Factory/Default" dirtyMask="0" baseline="0,0,0"/></PRESET_META>' % BASELINE

    seeds = {
        "state/current-layout": state(current, snapshot(params(A)), snapshot(params(B, marked=False))),
        "state/older-layout": state([("isStateA", "1")], snapshot(params(A)), snapshot(params(B)), older),
        "state/lower-case-one-slot": state([("slotDirtyMaskB", "4")], "0.", snapshot(params(B)),
                                           tag="vantustatev1"),
        "state/bad-byte-count": state([], "-1.AAAA", "2000000000.AAAA"),
        "state/param-tag-case": state([], snapshot(params(A).replace("PARAM", "Param")), "0."),
        "state/nested": binary_xml("<VANTUStateV1>" + "<a>" * 80 + "</a>" * 80 + "</VANTUStateV1>"),
        "preset/lower-case-tags": ('<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n'
                                   + params(A).replace("PARAM", "param")).encode(),
        "preset/duplicates-and-extremes": params([("vantuDrive", "5"), ("vantuDrive", "5.0"), ("globalMix", "1e3"),
                                                  ("hpfHz", "-7"), ("lpfHz", " +2.5e4 "), ("bypassOn", "1")]).encode(),
        "preset/nested": ("<VANTUParamsV1>" + "<x>" * 70 + "</x>" * 70 + "</VANTUParamsV1>").encode(),
    }

    default_preset = os.path.join(HERE, "..", "..", "resources", "presets", "Default.vyk")
    with open(default_preset, "rb") as f:
        seeds["preset/factory-default"] = f.read()

    for name, data in seeds.items():
        path = os.path.join(HERE, "corpus", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
