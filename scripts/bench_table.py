#!/usr/bin/env python3
"""Prints the table of scripts/bench.sh from the JSON results in the folder given."""
import json
import os
import sys

folder = sys.argv[1]


def load(name):
    path = os.path.join(folder, name + ".json")
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [b for b in json.load(f)["benchmarks"] if b.get("run_type", "iteration") == "iteration"]


def row(*cells):
    print("| " + " | ".join(str(c) for c in cells) + " |")


def find(benchmarks, prefix):
    return [b for b in benchmarks if b["name"].startswith(prefix)]


def arg(b, key):
    for part in b["name"].split("/"):
        if part.startswith(key + ":"):
            return int(part.split(":")[1])
    return None


contacts = load("contact_bench")
print("\n## Contact pass, ns per collider and step (pairs), thread CPU time\n")
row("layout", "colliders", "ours", "Bullet dbvt", "plain sweep", "Bullet / ours", "ours / sweep", "our allocations / step")
row(*["---"] * 8)
for kind in (0, 1, 2):
    for count in (1000, 10000, 100000):
        cells = {}
        label = ""
        for side in ("ContactPass", "BulletDbvt", "PlainSweep"):
            for b in find(contacts, side + "/"):
                if arg(b, "colliders") == count and arg(b, "layout") == kind:
                    cells[side] = b
                    label = b.get("label", "")
        if not cells:
            continue
        ns = {k: v.get("ns_per_collider_step", 0.0) for k, v in cells.items()}
        ours, bullet, sweep = ns.get("ContactPass"), ns.get("BulletDbvt"), ns.get("PlainSweep")
        fmt = lambda s: "%.1f (%d)" % (ns[s], cells[s].get("pairs", 0)) if s in ns else "-"
        row(label, count, fmt("ContactPass"), fmt("BulletDbvt"), "%.1f" % sweep if sweep else "-",
            "%.2fx" % (bullet / ours) if ours and bullet else "-", "%.2fx" % (ours / sweep) if ours and sweep else "-",
            "%.3f" % cells["ContactPass"].get("allocations_per_step", 0) if "ContactPass" in cells else "-")

print("\n## One trigger with many bodies crossing its edges, ns per collider and step (pairs)\n")
row("bodies", "ours", "allocations / step")
row("---", "---", "---")
for b in find(contacts, "ManyOnOneTrigger/"):
    row(b["name"].split("/")[1], "%.1f (%d)" % (b.get("ns_per_collider_step", 0), b.get("pairs", 0)),
        "%.3f" % b.get("allocations_per_step", 0))

levels = load("level_bench")
print("\n## Running level, headless (thread CPU time)\n")
row("case", "value")
row("---", "---")
for b in find(levels, "ChainFrame/"):
    row("chain of %d pieces: frame" % int(b.get("pieces", 0)),
        "%.1f us, %.0f ns per piece" % (b["real_time"] / 60, b.get("ns_per_piece_frame", 0)))
for b in find(levels, "WholeLevel/"):
    row("a 1,200 m level with the autopilot, %d frames, chain up to %d pieces" %
        (int(b.get("frames", 0)), int(b.get("most_pieces", 0))), "%.1f ms" % b["real_time"])
base = None
for b in find(levels, "LevelLength/"):
    length = int(b["name"].split("/")[1])
    base = base or b["real_time"]
    row("level of %d m: frame" % length, "%.1f us (%.2fx of 300 m)" % (b["real_time"], b["real_time"] / base))
for b in find(levels, "GameSceneLoad"):
    row("game scene loaded again with every level: its two frames", "%.1f ms" % b["real_time"])

print("\n## Store and frames\n")
row("case", "value")
row("---", "---")
for b in load("store_bench"):
    row(b["name"].replace("BM_", ""), "%.1f %s" % (b["real_time"], b["time_unit"]))
for b in load("render_bench"):
    row("%s: frame to GL completion" % b["name"], "mean %.2f ms, p95 %.2f ms, max %.2f ms" %
        (b["real_time"], b.get("p95Ms", 0), b.get("maxMs", 0)))
time_path = os.path.join(folder, "autoplay.time")
if os.path.exists(time_path):
    start, end = (float(x) for x in open(time_path).read().split())
    row("frimblo --headless --autoplay 10, whole process", "%.2f s" % (end - start))
