#!/usr/bin/env bash
# Recognition against the Debian tools, measured in the same run on the same files, whole process
# against whole process, run in turn; each ratio is the median of the pairs' ratios (below 1: we
# are faster).
#  - One A4 300-dpi page of Chinese and English text: bench/recogniseonce page against
#    `tesseract <page> - -l chi_sim+eng` (both the default page segmentation, automatic).
#  - A searchable PDF of ten such JPEG pages: bench/recogniseonce pdf (what "生成" does with
#    "PDF文字识别" on) against `ocrmypdf -l chi_sim+eng` on the same pages as a PDF (made with
#    img2pdf, outside the timing); the printed lines found back by pdftotext in each result.
# Peak memory is the largest resident set of the process or any of its children (wait4), from the
# timed runs themselves. RUNS pairs (default 1: a page takes tens of seconds on two busy cores).
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${RUNS:-1}
source bench/common.sh
need tesseract tesseract-ocr
need ocrmypdf ocrmypdf
need img2pdf img2pdf
need pdftotext poppler-utils
./scripts/build.sh bench recogniseonce >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
once=build/bench/bench/recogniseonce
QT_QPA_PLATFORM=offscreen "$once" make "$work/pages" 10
pages=("$work"/pages/page*.jpg)
img2pdf -o "$work/pages.pdf" "${pages[@]}"

QT_QPA_PLATFORM=offscreen python3 - "$work" "$once" "$runs" "${pages[@]}" <<'PY'
import os, re, statistics, subprocess, sys, time

work, once, runs, pages = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
lines = ["扫描文档后可以在电脑上快速查找需要的资料", "本合同自双方签字盖章之日起生效", "请在收到发票后三十日内完成付款",
         "会议纪要已经发送给所有参会人员", "仓库盘点结果与系统记录基本一致", "申请人应当提交身份证明和相关材料",
         "Searchablearchiveofscanneddocuments", "Invoicenumber2026-0417duewithinthirtydays",
         "Meetingminutesweresenttoeveryparticipant", "Thewarehousecountmatchesthesystemrecords"]

def run_once(cmd):
    """Wall seconds and peak resident memory in MB of the process and its descendants' largest."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    if status != 0:
        sys.exit(f"failed ({status}): {' '.join(cmd)}")
    return time.perf_counter() - start, usage.ru_maxrss / 1024

def pairs(ours, theirs):
    a, b = [], []
    for _ in range(runs):
        a.append(run_once(ours)); b.append(run_once(theirs))
    return (statistics.median(x[0] for x in a), statistics.median(y[0] for y in b),
            statistics.median(x[0] / y[0] for x, y in zip(a, b)), max(x[1] for x in a), max(y[1] for y in b))

def found(pdf):
    text = re.sub(r"\s+", "", subprocess.run(["pdftotext", "-enc", "UTF-8", pdf, "-"], capture_output=True,
                                             text=True, check=True).stdout)
    return sum(text.count(line) for line in lines)

print(f"{'':40}{'ours s':>9}{'theirs s':>10}{'ratio':>8}{'ours MB':>9}{'theirs MB':>11}")
a, b, r, ma, mb = pairs([once, "page", pages[0]], ["tesseract", pages[0], "-", "-l", "chi_sim+eng"])
print(f"{'one A4 300-dpi page vs tesseract':40}{a:9.2f}{b:10.2f}{r:8.2f}{ma:9.0f}{mb:11.0f}")
ours_pdf, their_pdf = f"{work}/ours.pdf", f"{work}/theirs.pdf"
a, b, r, ma, mb = pairs([once, "pdf", ours_pdf, *pages], ["ocrmypdf", "-l", "chi_sim+eng", f"{work}/pages.pdf", their_pdf])
print(f"{'10-page searchable PDF vs ocrmypdf':40}{a:9.2f}{b:10.2f}{r:8.2f}{ma:9.0f}{mb:11.0f}")
print(f"printed lines found by pdftotext (of {10 * 40}): ours {found(ours_pdf)}, ocrmypdf {found(their_pdf)}")
PY
