# Writes the project sheet's order form data/Formular_Bestellung.pdf that the
# shipped "Formular.ini" fills in: captions and lines here, values from the sheet.
import os, sys

mm = 72/25.4
H = 297
ops = []
def text(x, y, s, size=10, bold=False):
    f = 'F2' if bold else 'F1'
    b = s.encode('cp1252').replace(b'\\', b'\\\\').replace(b'(', b'\\(').replace(b')', b'\\)')
    ops.append(b'BT /%s %d Tf %.2f %.2f Td (' % (f.encode(), size, x*mm, (H-y)*mm) + b + b') Tj ET')
def rect(x, y, w, h, lw=0.5):
    ops.append(b'%.2f w %.2f %.2f %.2f %.2f re S' % (lw, x*mm, (H-y-h)*mm, w*mm, h*mm))
def line(x1, y, x2, lw=0.3):
    ops.append(b'%.2f w %.2f %.2f m %.2f %.2f l S' % (lw, x1*mm, (H-y)*mm, x2*mm, (H-y)*mm))

# Caption columns at 15 and 110 mm, values at 60 and 155 mm (see data/Formular.ini).
def rows(x, y0, captions, end):
    for i, c in enumerate(captions):
        y = y0 + 8*i
        text(x, y, c, 10, True)
        line(x + 44, y + 1.5, end)

rect(10, 10, 190, 277, 1.0)
text(15, 22, 'Bestellung', 18, True)
line(10, 27, 200, 0.8)
text(15, 36, 'Auftrag', 12, True)
rows(15, 44, ['Besteller:', 'VKD Kundennr:', 'VKD Auftragsnr:', 'VKD Artikelnr:', 'S-Nummer:'], 105)
rows(110, 44, ['GHX Bestellnr:', 'GHX Artikelnr:', 'Bestelldatum:', 'Lieferdatum:', 'Menge:'], 195)
text(15, 92, 'Material', 12, True)
rows(15, 100, ['Maschine:', 'Material:', 'Material-Kombi:', 'Wicklung:'], 105)
rows(110, 100, ['Etiketten neben:', 'Etiketten unter:', 'Etik. je Rolle/Bogen:', 'Rollen/Bogenbreite:'], 195)
text(15, 140, 'Werkzeug', 12, True)
rows(15, 148, ['WZG Nr.:', 'Breite:', 'Höhe:', 'Radius:'], 105)
rows(110, 148, ['Nutzen neben:', 'Nutzen unter:', 'Zwischenr. neben:', 'Zwischenr. unter:'], 195)
text(15, 188, 'Bemerkung', 12, True)
rect(15, 191, 180, 40)
text(15, 240, 'Druck', 12, True)
rows(15, 248, ['Maschine:', 'Farbe 1:'], 105)
rows(110, 248, ['Sieb-Nr.:', 'Farbe 2:'], 195)
text(15, 280, 'Geprüft:', 10, True); line(35, 281.5, 95)
text(105, 280, 'Datum:', 10, True); line(122, 281.5, 195)

content = b'\n'.join(ops)
objs = [
 b'<< /Type /Catalog /Pages 2 0 R >>',
 b'<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
 b'<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Resources << /Font << /F1 5 0 R /F2 6 0 R >> >> /Contents 4 0 R >>',
 b'<< /Length %d >>\nstream\n' % len(content) + content + b'\nendstream',
 b'<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>',
 b'<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>',
]
out = bytearray(b'%PDF-1.4\n%\xe2\xe3\xcf\xd3\n')
offsets = []
for i, o in enumerate(objs, 1):
    offsets.append(len(out))
    out += b'%d 0 obj\n' % i + o + b'\nendobj\n'
xref = len(out)
out += b'xref\n0 %d\n0000000000 65535 f \n' % (len(objs)+1)
for off in offsets:
    out += b'%010d 00000 n \n' % off
out += b'trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n' % (len(objs)+1, xref)
open(os.path.join(os.path.dirname(os.path.abspath(sys.argv[0])), '..', 'data', 'Formular_Bestellung.pdf'), 'wb').write(out)
