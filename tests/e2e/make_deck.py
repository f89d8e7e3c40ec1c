"""Writes the suite's test decks: a PDF of slides with text and pictures, one colour per slide,
so that a screenshot tells the slides apart."""
import io
import sys

from PIL import Image, ImageDraw
from reportlab.lib.utils import ImageReader
from reportlab.pdfgen import canvas

PAGE = (960, 540)
COLOURS = [(0xd9, 0x3b, 0x3b), (0x2f, 0x80, 0xed), (0x27, 0xae, 0x60), (0xf2, 0xc9, 0x4c),
           (0x9b, 0x51, 0xe0), (0x56, 0xcc, 0xf2), (0xeb, 0x57, 0x57), (0x21, 0x96, 0x53),
           (0xf2, 0x99, 0x4a), (0x4f, 0x4f, 0x4f), (0xbb, 0x6b, 0xd9), (0x6f, 0xcf, 0x97)]


def picture(index):
    """A small raster picture: stripes and a disc, different on every slide."""
    image = Image.new("RGB", (240, 160), (255, 255, 255))
    draw = ImageDraw.Draw(image)
    colour = COLOURS[index % len(COLOURS)]
    for x in range(0, 240, 24):
        draw.rectangle([x, 0, x + 11, 159], fill=colour)
    draw.ellipse([70 + index * 5, 30, 170 + index * 5, 130], fill=(20, 20, 20))
    data = io.BytesIO()
    image.save(data, "PNG")
    data.seek(0)
    return ImageReader(data)


def write_pdf(path, pages=12, first_colour=0):
    """Slide n is coloured COLOURS[(first_colour + n - 1) % 12]: decks written with different first
    colours tell their slides apart."""
    pdf = canvas.Canvas(path, pagesize=PAGE)
    for index in range(pages):
        r, g, b = COLOURS[(first_colour + index) % len(COLOURS)]
        pdf.setFillColorRGB(r / 255, g / 255, b / 255)
        pdf.rect(0, 0, PAGE[0], PAGE[1], stroke=0, fill=1)
        pdf.setFillColorRGB(1, 1, 1)
        pdf.setFont("Helvetica-Bold", 56)
        pdf.drawString(60, 430, f"Slide {index + 1}")
        pdf.setFont("Helvetica", 24)
        for line, text in enumerate([f"Point one of slide {index + 1}", "A second point", "And a third"]):
            pdf.drawString(80, 340 - line * 40, text)
        pdf.drawImage(picture(index), 620, 120, width=300, height=200)
        pdf.showPage()
    pdf.save()


if __name__ == "__main__":
    write_pdf(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 12)
