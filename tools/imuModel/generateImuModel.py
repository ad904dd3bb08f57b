#!/usr/bin/env python3
"""Writes the model viewer's default model: a small IMU breakout board.

    python3 tools/imuModel/generateImuModel.py [output folder]

The output folder defaults to "application/3D Models/IMU/Model" beside this repository's root. It gets
Adafruit_9DOF.obj, Adafruit_9DOF.mtl and board_top.png (the board's top: solder mask, silkscreen, pads),
all made here from boxes and a drawn image. The files are committed, so the program needs no generation
step; run this again only to change the model.

Units are millimetres, Z up: the board lies in the XY plane with its top at z = 1.6, the chips sit on it
and the header's pins point down through it. Every face carries its own normal; only the board's top face
is textured.
"""
import os
import struct
import sys
import zlib

BOARD_X, BOARD_Y, BOARD_Z = 25.4, 17.8, 1.6
PIN_PITCH = 2.54
PIN_LABELS = ["VIN", "3VO", "GND", "SCL", "SDA", "INT", "DRDY", "CS"]
TEXTURE_W, TEXTURE_H = 512, 360

MATERIALS = [
    # name, diffuse colour, ambient, specular, shininess, texture
    ("board_top", (1.0, 1.0, 1.0), (0.2, 0.2, 0.2), (0.3, 0.3, 0.3), 40.0, "board_top.png"),
    ("board_edge", (0.10, 0.22, 0.52), (0.05, 0.1, 0.25), (0.2, 0.2, 0.2), 40.0, None),
    ("chip", (0.07, 0.07, 0.08), (0.02, 0.02, 0.02), (0.4, 0.4, 0.4), 80.0, None),
    ("gold", (0.86, 0.66, 0.22), (0.3, 0.22, 0.06), (0.9, 0.8, 0.5), 120.0, None),
    ("plastic", (0.12, 0.12, 0.12), (0.03, 0.03, 0.03), (0.1, 0.1, 0.1), 10.0, None),
    ("ceramic", (0.72, 0.60, 0.42), (0.2, 0.17, 0.1), (0.2, 0.2, 0.2), 20.0, None),
    ("tin", (0.75, 0.76, 0.78), (0.2, 0.2, 0.2), (0.9, 0.9, 0.9), 100.0, None),
]


# ---------------------------------------------------------------------------------------------------------
# Geometry
# ---------------------------------------------------------------------------------------------------------

class Mesh:
    def __init__(self):
        self.positions = []
        self.texcoords = []
        self.normals = []
        self.faces = {}  # material -> list of corner lists [(v, vt, vn), ...], 1-based

    def box(self, material, x0, y0, z0, x1, y1, z1, top_uv=False):
        """An axis-aligned box; with top_uv the top face maps the whole texture over the board's outline."""
        base = len(self.positions)
        for z in (z0, z1):
            for y in (y0, y1):
                for x in (x0, x1):
                    self.positions.append((x, y, z))

        def corner(ix, iy, iz):
            return base + ix + 2 * iy + 4 * iz + 1

        sides = [
            # normal, four corners counter-clockwise seen from outside
            ((0, 0, 1), [(0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)]),
            ((0, 0, -1), [(0, 0, 0), (0, 1, 0), (1, 1, 0), (1, 0, 0)]),
            ((1, 0, 0), [(1, 0, 0), (1, 1, 0), (1, 1, 1), (1, 0, 1)]),
            ((-1, 0, 0), [(0, 0, 0), (0, 0, 1), (0, 1, 1), (0, 1, 0)]),
            ((0, 1, 0), [(0, 1, 0), (0, 1, 1), (1, 1, 1), (1, 1, 0)]),
            ((0, -1, 0), [(0, 0, 0), (1, 0, 0), (1, 0, 1), (0, 0, 1)]),
        ]
        for normal, corners in sides:
            self.normals.append(normal)
            vn = len(self.normals)
            textured = top_uv and normal == (0, 0, 1)
            face = []
            for ix, iy, iz in corners:
                if textured:
                    x, y, _ = self.positions[corner(ix, iy, iz) - 1]
                    self.texcoords.append(((x - x0) / (x1 - x0), (y - y0) / (y1 - y0)))
                    face.append((corner(ix, iy, iz), len(self.texcoords), vn))
                else:
                    face.append((corner(ix, iy, iz), None, vn))
            self.faces.setdefault("board_top" if textured else material, []).append(face)

    def centred_box(self, material, cx, cy, z0, sx, sy, sz):
        self.box(material, cx - sx / 2, cy - sy / 2, z0, cx + sx / 2, cy + sy / 2, z0 + sz)


def pin_x(i):
    return (i - (len(PIN_LABELS) - 1) / 2) * PIN_PITCH


PIN_ROW_Y = -BOARD_Y / 2 + 2.2


def build_mesh():
    mesh = Mesh()
    top = BOARD_Z
    mesh.box("board_edge", -BOARD_X / 2, -BOARD_Y / 2, 0.0, BOARD_X / 2, BOARD_Y / 2, BOARD_Z, top_uv=True)

    # The motion sensors: accelerometer/gyroscope and magnetometer, no-lead packages.
    mesh.centred_box("chip", 3.0, 2.5, top, 4.0, 4.0, 1.0)
    mesh.centred_box("chip", -5.0, 3.0, top, 3.0, 3.0, 0.9)
    # A pressure sensor in a metal lid beside them.
    mesh.centred_box("tin", 9.0, 3.5, top, 2.5, 2.5, 0.9)

    # Voltage regulator (three legs) and level shifter (six legs).
    mesh.centred_box("chip", -8.0, -2.5, top + 0.1, 2.9, 1.6, 1.0)
    for dx in (-0.95, 0.0, 0.95):
        mesh.centred_box("tin", -8.0 + dx, -3.7, top, 0.4, 0.9, 0.15)
    mesh.centred_box("chip", 1.0, -2.8, top + 0.1, 2.0, 2.9, 0.9)
    for dy in (-0.95, 0.0, 0.95):
        for dx in (-1.3, 1.3):
            mesh.centred_box("tin", 1.0 + dx, -2.8 + dy, top, 0.7, 0.35, 0.15)

    # Decoupling capacitors and pull-up resistors: tan bodies with tinned ends.
    for cx, cy in [(7.0, -1.0), (7.0, -3.0), (-2.0, 5.8), (-10.5, 1.0), (-4.0, -2.0), (10.5, -2.0)]:
        mesh.centred_box("ceramic", cx, cy, top, 1.0, 0.5, 0.5)
        mesh.centred_box("tin", cx - 0.55, cy, top, 0.25, 0.55, 0.55)
        mesh.centred_box("tin", cx + 0.55, cy, top, 0.25, 0.55, 0.55)

    # Header: a black plastic strip under the board, gold pins through it with a short stub on top.
    mesh.box("plastic", pin_x(0) - PIN_PITCH / 2, PIN_ROW_Y - PIN_PITCH / 2, -2.5,
             pin_x(len(PIN_LABELS) - 1) + PIN_PITCH / 2, PIN_ROW_Y + PIN_PITCH / 2, 0.0)
    for i in range(len(PIN_LABELS)):
        mesh.centred_box("gold", pin_x(i), PIN_ROW_Y, -8.5, 0.64, 0.64, 8.5 + top + 1.0)
    return mesh


def write_obj(mesh, path):
    lines = ["# IMU breakout board, millimetres, Z up. Materials: the .mtl file of the same name.", "o IMU_breakout"]
    lines += ["v %.4f %.4f %.4f" % p for p in mesh.positions]
    lines += ["vt %.4f %.4f" % t for t in mesh.texcoords]
    lines += ["vn %d %d %d" % n for n in mesh.normals]
    for material in sorted(mesh.faces):
        lines.append("usemtl " + material)
        for face in mesh.faces[material]:
            words = []
            for v, vt, vn in face:
                words.append("%d/%d/%d" % (v, vt, vn) if vt else "%d//%d" % (v, vn))
            lines.append("f " + " ".join(words))
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    return {m: 2 * len(faces) for m, faces in mesh.faces.items()}


def write_mtl(path):
    lines = ["# Materials of Adafruit_9DOF.obj"]
    for name, kd, ka, ks, ns, texture in MATERIALS:
        lines += ["", "newmtl " + name, "Ka %.3f %.3f %.3f" % ka, "Kd %.3f %.3f %.3f" % kd,
                  "Ks %.3f %.3f %.3f" % ks, "Ns %.1f" % ns]
        if texture:
            lines.append("map_Kd " + texture)
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


# ---------------------------------------------------------------------------------------------------------
# Texture: the board's top seen from above, first row at the board's far edge (+Y)
# ---------------------------------------------------------------------------------------------------------

FONT = {  # 5 x 7, one string per row, '#' set
    "0": [" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "],
    "3": ["#### ", "    #", "    #", " ### ", "    #", "    #", "#### "],
    "9": [" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "],
    "-": ["     ", "     ", "     ", " ### ", "     ", "     ", "     "],
    "A": [" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "C": [" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "],
    "D": ["#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "],
    "F": ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "],
    "G": [" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"],
    "I": [" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "],
    "L": ["#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"],
    "M": ["#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"],
    "N": ["#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"],
    "O": [" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "R": ["#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"],
    "S": [" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "],
    "T": ["#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "],
    "U": ["#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "V": ["#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "],
    "Y": ["#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "],
}

MASK = (28, 62, 150)
SILK = (238, 238, 238)
COPPER = (214, 170, 70)
HOLE = (20, 20, 20)


class Image:
    def __init__(self, w, h, colour):
        self.w, self.h = w, h
        self.pixels = [list(colour) for _ in range(w * h)]

    def set(self, x, y, colour):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.pixels[y * self.w + x] = list(colour)

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(int(y0), int(y1)):
            for x in range(int(x0), int(x1)):
                self.set(x, y, colour)

    def frame(self, x0, y0, x1, y1, width, colour):
        self.rect(x0, y0, x1, y0 + width, colour)
        self.rect(x0, y1 - width, x1, y1, colour)
        self.rect(x0, y0, x0 + width, y1, colour)
        self.rect(x1 - width, y0, x1, y1, colour)

    def disc(self, cx, cy, r_out, r_in, colour):
        for y in range(int(cy - r_out) - 1, int(cy + r_out) + 2):
            for x in range(int(cx - r_out) - 1, int(cx + r_out) + 2):
                d2 = (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2
                if r_in * r_in <= d2 <= r_out * r_out:
                    self.set(x, y, colour)

    def text(self, x, y, string, scale, colour):
        for ch in string:
            glyph = FONT.get(ch)
            if glyph:
                for row, bits in enumerate(glyph):
                    for col, bit in enumerate(bits):
                        if bit == "#":
                            self.rect(x + col * scale, y + row * scale, x + (col + 1) * scale,
                                      y + (row + 1) * scale, colour)
            x += 6 * scale

    def png(self, path):
        raw = b"".join(b"\x00" + bytes(v for p in self.pixels[y * self.w:(y + 1) * self.w] for v in p)
                       for y in range(self.h))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
            f.write(chunk(b"IEND", b""))


def to_pixel(x, y):
    """Board millimetres to texture pixels (the image's first row is the board's +Y edge)."""
    return ((x + BOARD_X / 2) / BOARD_X * TEXTURE_W, (BOARD_Y / 2 - y) / BOARD_Y * TEXTURE_H)


def write_texture(path):
    img = Image(TEXTURE_W, TEXTURE_H, MASK)
    img.frame(6, 6, TEXTURE_W - 6, TEXTURE_H - 6, 3, SILK)
    # Mounting holes in the two upper corners.
    for mx in (-BOARD_X / 2 + 2.5, BOARD_X / 2 - 2.5):
        px, py = to_pixel(mx, BOARD_Y / 2 - 2.5)
        img.disc(px, py, 26, 17, COPPER)
        img.disc(px, py, 17, 0, HOLE)
    # Pads of the header row and their labels above them.
    for i, label in enumerate(PIN_LABELS):
        px, py = to_pixel(pin_x(i), PIN_ROW_Y)
        img.disc(px, py, 20, 0, COPPER)
        img.text(px - len(label) * 6 * 2 / 2, py - 44, label, 2, SILK)
    # Chip outlines and pin-1 dots.
    for cx, cy, sx, sy in [(3.0, 2.5, 4.0, 4.0), (-5.0, 3.0, 3.0, 3.0), (-8.0, -2.5, 2.9, 1.6),
                           (1.0, -2.8, 2.0, 2.9), (9.0, 3.5, 2.5, 2.5)]:
        x0, y0 = to_pixel(cx - sx / 2 - 0.4, cy + sy / 2 + 0.4)
        x1, y1 = to_pixel(cx + sx / 2 + 0.4, cy - sy / 2 - 0.4)
        img.frame(x0, y0, x1, y1, 2, SILK)
        img.disc(x0 - 6, y0 - 6, 4, 0, SILK)
    img.text(150, 26, "9-DOF IMU", 4, SILK)
    img.png(path)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "application", "3D Models", "IMU", "Model")
    os.makedirs(out, exist_ok=True)
    triangles = write_obj(build_mesh(), os.path.join(out, "Adafruit_9DOF.obj"))
    write_mtl(os.path.join(out, "Adafruit_9DOF.mtl"))
    write_texture(os.path.join(out, "board_top.png"))
    for material in sorted(triangles):
        print("%-10s %5d triangles" % (material, triangles[material]))


if __name__ == "__main__":
    main()
