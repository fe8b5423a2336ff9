"""Dumps what a workbook file holds, as an independent reader sees it (openpyxl), as JSON.

Usage: dumpWorkbook.py <file.xlsx> '<{"sheet": ["A1", ...]}>'
"""
import json
import re
import sys
import zipfile

import openpyxl
from openpyxl.utils import get_column_letter


def colour(c):
    return c.rgb if c is not None and c.type == "rgb" else None


def cell_info(cell):
    f, fill, b = cell.font, cell.fill, cell.border
    return {
        "value": cell.value,
        "type": cell.data_type,
        "hyperlink": cell.hyperlink.target if cell.hyperlink else None,
        "font": {"name": f.name, "size": f.sz, "bold": bool(f.b), "italic": bool(f.i), "color": colour(f.color)},
        "fill": {"pattern": fill.patternType, "fg": colour(fill.fgColor), "bg": colour(fill.bgColor)},
        "border": {side: {"style": getattr(b, side).style, "color": colour(getattr(b, side).color)} for side in ("top", "left")},
        "numFmt": cell.number_format,
    }


def widths(ws):
    """Custom widths by column letter; one stored range covers several columns."""
    out = {}
    for d in ws.column_dimensions.values():
        if d.customWidth and d.min:
            for n in range(d.min, d.max + 1):
                out[get_column_letter(n)] = d.width
    return out


def drawing_of(path, number):
    """The pictures a sheet's drawing places (openpyxl needs Pillow to load them itself)."""
    with zipfile.ZipFile(path) as z:
        rels = f"xl/worksheets/_rels/sheet{number}.xml.rels"
        if rels not in z.namelist():
            return 0
        target = re.search(r'Target="../drawings/([^"]+)"', z.read(rels).decode())
        if not target:
            return 0
        drawing = z.read("xl/drawings/" + target.group(1)).decode()
        media = [n for n in z.namelist() if n.startswith("xl/media/") and not n.endswith("/")]
        return {"pictures": drawing.count("<xdr:pic>"), "media": len(media)}


def main():
    book = openpyxl.load_workbook(sys.argv[1])
    wanted = json.loads(sys.argv[2])
    out = {"sheets": book.sheetnames, "creator": book.properties.creator}
    for ws in book.worksheets:
        setup = ws.page_setup
        out[ws.title] = {
            "merged": sorted(str(r) for r in ws.merged_cells.ranges),
            "freeze": ws.freeze_panes,
            "orientation": setup.orientation,
            "paperSize": setup.paperSize,
            "fitToPage": bool(ws.sheet_properties.pageSetUpPr and ws.sheet_properties.pageSetUpPr.fitToPage),
            "fitToWidth": setup.fitToWidth,
            "fitToHeight": setup.fitToHeight,
            "printTitleRows": ws.print_title_rows,
            "printTitleCols": ws.print_title_cols,
            "widths": widths(ws),
            "drawing": drawing_of(sys.argv[1], book.worksheets.index(ws) + 1),
            "gridLines": ws.sheet_view.showGridLines,
            "cells": {ref: cell_info(ws[ref]) for ref in wanted.get(ws.title, [])},
        }
    json.dump(out, sys.stdout, ensure_ascii=False, default=str)


main()
