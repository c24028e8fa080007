# Writes the order-sheet background form data/Auftragsblatt.pdf that the shipped "Print_Layout.ini" names.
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
rect(10, 10, 190, 277, 1.0)
text(15, 22, 'Auftragsblatt', 18, True)
line(10, 27, 200, 0.8)
rows = [(40,'Auftrag:'),(48,'Ablage:'),(56,'Materialcode:'),(64,'Schildform:'),(72,'Schildgröße:'),
        (80,'Eckenradius:'),(88,'Material:'),(96,'Ränder l / r / o / u:'),(104,'Abstand Zeile / Spalte:'),
        (112,'Etiketten je Blatt:'),(120,'Seite (Mehrfach):'),(128,'Stück je Seite:'),(136,'Abstand Material:')]
for y, label in rows:
    text(15, y, label, 10, True)
    line(68, y+1.5, 195)
text(15, 146, 'Drucklayout', 12, True)
rect(15, 150, 180, 120)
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
import os, sys
open(os.path.join(os.path.dirname(os.path.abspath(sys.argv[0])), '..', 'data', 'Auftragsblatt.pdf'), 'wb').write(out)
