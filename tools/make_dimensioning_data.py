# Writes the dimensioning dialog's shipped files into data/System: the legend
# workbooks DrawingTextValE.xlsx (label drawing) and DrawingTextValM.xlsx
# (material drawing), and the drawing frame "Zeichnungsvorlage A3.wmf".
# Legend rows: name, text, X, Y, height (whole millimetres); no header row.
import os
import struct
import zipfile
from xml.sax.saxutils import escape

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, '..', 'data', 'System')
os.makedirs(out, exist_ok=True)

# Fixed zip times: the files do not change when nothing in them changed.
STAMP = (2024, 1, 1, 0, 0, 0)


def column(i):
    return chr(ord('A') + i)


def write_xlsx(path, rows):
    sheet_rows = []
    for r, values in enumerate(rows, start=1):
        cells = []
        for c, v in enumerate(values):
            ref = '%s%d' % (column(c), r)
            if isinstance(v, int):
                cells.append('<c r="%s"><v>%d</v></c>' % (ref, v))
            else:
                cells.append('<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, escape(v)))
        sheet_rows.append('<row r="%d">%s</row>' % (r, ''.join(cells)))
    last = '%s%d' % (column(max(len(r) for r in rows) - 1), len(rows))
    parts = {
        '[Content_Types].xml':
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            '<Override PartName="/xl/workbook.xml" '
            'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
            '<Override PartName="/xl/worksheets/sheet1.xml" '
            'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
            '</Types>',
        '_rels/.rels':
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" '
            'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" '
            'Target="xl/workbook.xml"/></Relationships>',
        'xl/workbook.xml':
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
            '<sheets><sheet name="Legende" sheetId="1" r:id="rId1"/></sheets></workbook>',
        'xl/_rels/workbook.xml.rels':
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" '
            'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" '
            'Target="worksheets/sheet1.xml"/></Relationships>',
        'xl/worksheets/sheet1.xml':
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
            '<dimension ref="A1:%s"/><sheetData>%s</sheetData></worksheet>' % (last, ''.join(sheet_rows)),
    }
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            info = zipfile.ZipInfo(name, STAMP)
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, text.encode('utf-8'))


# Legend entries placed in the title block of the A3 frame below (landscape,
# 420 x 297 mm; the block spans x 300..410, y 247..287).
write_xlsx(os.path.join(out, 'DrawingTextValE.xlsx'), [
    ['Titel', 'Etikett-Zeichnung', 305, 252, 6],
    ['Zeichner', 'Gezeichnet:', 305, 265, 4],
    ['Datum', 'Datum:', 305, 275, 4],
])
write_xlsx(os.path.join(out, 'DrawingTextValM.xlsx'), [
    ['Titel', 'Materiallayout', 305, 252, 6],
    ['Zeichner', 'Gezeichnet:', 305, 265, 4],
    ['Datum', 'Datum:', 305, 275, 4],
])


# The frame: a placeable metafile of 0.1 mm units, an A3 landscape page with
# a border 10 mm inside the paper and a title block in the lower right corner.
def record(function, *words):
    return struct.pack('<IH', 3 + len(words), function) + struct.pack('<%dh' % len(words), *words)


def rectangle(left, top, right, bottom):
    return record(0x41B, bottom, right, top, left)


def line(x1, y1, x2, y2):
    return record(0x214, y1, x1) + record(0x213, y2, x2)


body = b''.join([
    rectangle(100, 100, 4100, 2870),
    rectangle(2900, 2370, 4100, 2870),
    line(2900, 2570, 4100, 2570),
    line(2900, 2720, 4100, 2720),
]) + record(0)
width, height = 4200, 2970
words = [0xCDD7, 0x9AC6, 0, 0, 0, width, height, 254, 0, 0]
checksum = 0
for w in words:
    checksum ^= w
placeable = struct.pack('<IHhhhhHIH', 0x9AC6CDD7, 0, 0, 0, width, height, 254, 0, checksum)
total_words = (18 + len(body)) // 2
max_record = 7  # words of the largest record, a rectangle
header = struct.pack('<HHHIHIH', 1, 9, 0x300, total_words, 0, max_record, 0)
with open(os.path.join(out, 'Zeichnungsvorlage A3.wmf'), 'wb') as f:
    f.write(placeable + header + body)
