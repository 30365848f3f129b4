#!/usr/bin/python3
"""Writes the image files in this folder with ImageMagick (convert) and Pillow,
each with a reference decode (<file>.ref.pam, 8-bit RGBA) made independently of
the runtime's readers: decoded by the other tool where it reads the file,
else the source picture the tool was given. Every reference is checked
against the writer's own decode before it is kept.

Run from this folder: /usr/bin/python3 make.py  (needs imagemagick, python3-pil)."""
import os
import subprocess
from PIL import Image

W, H = 13, 7  # odd, so BMP rows have padding and PCX lines an odd length


def run(*args):
    subprocess.run(args, check=True)


def magick_rgba(path):
    """ImageMagick's decode of a file as 8-bit RGBA (it fails, with its pixels, on cut run-length data)."""
    out = subprocess.run(['convert', path, '-depth', '8', 'rgba:-'], capture_output=True).stdout
    return out


def magick_rgba_high_bytes(path):
    """ImageMagick's decode at 16 bits a sample, keeping the high byte of each."""
    out = subprocess.run(['convert', path, '-depth', '16', 'rgba:-'], check=True, capture_output=True).stdout
    return out[1::2]  # samples come little-endian


def pillow_rgba(path):
    im = Image.open(path)
    if im.mode in ('I;16', 'I;16B', 'I'):  # 16-bit grey: keep the high byte
        im = Image.frombytes('L', im.size, bytes(min(v, 65535) >> 8 for v in im.getdata()))
    return im.convert('RGBA').tobytes()


def write_pam(path, rgba):
    assert len(rgba) == W * H * 4, path
    with open(path, 'wb') as f:
        f.write(b'P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n' % (W, H))
        f.write(rgba)


def keep(path, reference, check):
    if reference != check:
        raise SystemExit('%s: the two decodes differ' % path)
    write_pam(path + '.ref.pam', reference)


def source(name, draw):
    """A source picture drawn with ImageMagick into /tmp."""
    path = '/tmp/talvon-source-' + name + '.png'
    run('convert', '-size', '%dx%d' % (W, H), *draw, '-depth', '8', '-strip', path)
    return path


bw = source('bw', ['xc:white', '-fill', 'black', '-draw', 'rectangle 2,1 6,4', '-draw', 'point 12,6'])
three = source('three', ['xc:red', '-fill', 'blue', '-draw', 'rectangle 2,1 6,4', '-fill', 'lime',
                         '-draw', 'point 12,6'])
grey4 = source('grey4', ['xc:white', '-fill', '#555555', '-draw', 'rectangle 3,1 6,5', '-fill', '#aaaaaa',
                         '-draw', 'line 8,0 12,6', '-fill', 'black', '-draw', 'point 1,1'])
grey16 = source('grey16', ['gradient:black-white', '-colorspace', 'gray', '-depth', '4'])
sixteen = source('sixteen', ['gradient:red-blue', '-fill', 'lime', '-draw', 'line 0,6 12,0', '-fill', 'yellow',
                             '-draw', 'point 10,1', '-type', 'Palette', '-colors', '16'])
many = source('many', ['gradient:red-blue', '(', '+clone', '-rotate', '90', '-resize', '%dx%d!' % (W, H),
                       ')', '-compose', 'plus', '-composite', '-fill', 'lime', '-draw', 'line 0,6 12,0'])
alpha = source('alpha', ['gradient:#ff000080-#0000ffff', '-fill', '#00ff0000', '-draw', 'point 3,3'])
# Channels 0, 231, 239 and 255 are exact in 5 and 6 bits (28 and 57, 29 and 59 with their top bits repeated).
exact16 = source('exact16', ['xc:#ffe700', '-fill', '#00efff', '-draw', 'rectangle 2,1 6,4', '-fill', 'white',
                             '-draw', 'point 12,6', '-fill', 'black', '-draw', 'point 0,0'])
with open('/tmp/talvon-tiny.icc', 'wb') as f:  # an ICC header with no tags: a profile stored after the pixels
    header = bytearray(132)
    header[0:4] = (132).to_bytes(4, 'big')
    header[8:12] = bytes([2, 0x10, 0, 0])
    header[12:24] = b'mntrRGB XYZ '
    header[36:40] = b'acsp'
    f.write(header)

os.makedirs('png', exist_ok=True)
os.makedirs('bmp', exist_ok=True)
os.makedirs('pcx', exist_ok=True)

# ImageMagick PNGs, decoded by Pillow. im-grey1 keeps ImageMagick's metadata chunks.
run('convert', bw, 'png/im-grey1.png')
run('convert', grey4, '-colorspace', 'gray', '-depth', '2', '-strip', 'png/im-grey2.png')
run('convert', grey16, '-depth', '4', '-strip', 'png/im-grey4.png')
run('convert', three, '-strip', 'png/im-palette2.png')
run('convert', three, '-transparent', 'red', '-strip', 'PNG8:png/im-palette8-trns.png')
run('convert', alpha, '-depth', '16', '-strip', 'png/im-rgba16.png')
run('convert', '-size', '%dx%d' % (W, H), 'gradient:black-white', '-colorspace', 'gray', '-depth', '16',
    '-strip', 'png/im-grey16.png')
for name in ['im-grey1', 'im-grey2', 'im-grey4', 'im-palette2', 'im-palette8-trns']:
    path = 'png/%s.png' % name
    keep(path, pillow_rgba(path), magick_rgba(path))
# 16 bits a sample: 8-bit pixels are the high bytes (ImageMagick rounds when it narrows them itself).
for name in ['im-rgba16', 'im-grey16']:
    path = 'png/%s.png' % name
    keep(path, pillow_rgba(path), magick_rgba_high_bytes(path))

# Pillow PNGs, decoded by ImageMagick.
pal = Image.open(three).convert('RGB').quantize(4)
pal.save('png/pil-palette2-trns.png', transparency=1)  # 4 colours or fewer: 2-bit
Image.open(bw).convert('RGB').quantize(2).save('png/pil-palette1.png')
Image.open(sixteen).convert('RGB').quantize(16).save('png/pil-palette4.png')
Image.open(grey4).convert('L').save('png/pil-grey8-trns.png', transparency=0x55)
Image.open(three).convert('RGB').save('png/pil-rgb8-trns.png', transparency=(0, 0, 255))
for name in ['pil-palette2-trns', 'pil-palette1', 'pil-palette4', 'pil-grey8-trns', 'pil-rgb8-trns']:
    path = 'png/%s.png' % name
    keep(path, magick_rgba(path), pillow_rgba(path))

# ImageMagick BMPs: 1-bit and 4-bit palettes, 8-bit run-length rows padded to 4 pixels, 32-bit with an
# alpha mask (124-byte header), a colour profile after the pixels; Pillow decodes them.
run('convert', three, '-fill', 'red', '-opaque', 'lime', '-type', 'Palette',
    'bmp/im-pal1.bmp')
run('convert', sixteen, '-type', 'Palette', 'bmp/im-pal4.bmp')
run('convert', many, '-type', 'Palette', '-compress', 'RLE', 'bmp/im-rle8.bmp')
run('convert', alpha, 'bmp/im-rgba32-v5.bmp')
run('convert', many, '-profile', '/tmp/talvon-tiny.icc', '-type', 'TrueColor', 'bmp/im-rgb24-profile.bmp')
for name in ['im-pal1', 'im-pal4', 'im-rle8', 'im-rgba32-v5', 'im-rgb24-profile']:
    path = 'bmp/%s.bmp' % name
    keep(path, pillow_rgba(path), magick_rgba(path))
# 16-bit 5-6-5 and 5-5-5: Pillow shifts the fields without filling the low bits, so the reference is
# the source picture, whose channels these depths hold exactly.
run('convert', exact16, '-type', 'TrueColor', '-define', 'bmp:subtype=RGB565', 'bmp/im-rgb565.bmp')
run('convert', exact16, '-type', 'TrueColor', '-define', 'bmp:subtype=RGB555', 'bmp/im-rgb555.bmp')
for name in ['im-rgb565', 'im-rgb555']:
    path = 'bmp/%s.bmp' % name
    keep(path, pillow_rgba(exact16), magick_rgba(path))

# A Pillow BMP (8-bit palette), decoded by ImageMagick.
Image.open(many).convert('RGB').quantize(200).save('bmp/pil-pal8.bmp')
keep('bmp/pil-pal8.bmp', magick_rgba('bmp/pil-pal8.bmp'), pillow_rgba('bmp/pil-pal8.bmp'))

# PCX: ImageMagick writes alpha as a fourth plane, which Pillow does not read: the reference is the
# source picture. Pillow writes 1-bit pictures as one plane of one bit, black and white, with a header
# palette whose first entries are all black (which ImageMagick follows): the reference is the source
# picture again, checked against Pillow's decode.
run('convert', alpha, 'pcx/im-rgba-4planes.pcx')
keep('pcx/im-rgba-4planes.pcx', pillow_rgba(alpha), magick_rgba('pcx/im-rgba-4planes.pcx'))
Image.open(bw).convert('1').save('pcx/pil-1bit.pcx')
keep('pcx/pil-1bit.pcx', pillow_rgba(bw), pillow_rgba('pcx/pil-1bit.pcx'))

# References for the BMP Suite files that its ref/ folder lacks, as 8-bit RGBA PNGs like those in it:
# ImageMagick's decodes (saved by Pillow: ImageMagick's own PNG32 makes some opaque files transparent). In the run-length files that skip pixels ImageMagick paints them with palette
# entry 0; the tests compare only the pixels the data reaches.
os.makedirs('bmpsuite-ref', exist_ok=True)
for name in ['g/pal4', 'g/pal4gs', 'g/pal4rle', 'g/rgb16', 'g/rgb16-565', 'g/rgb16-565pal', 'g/rgb16bfdef',
             'g/rgb32bf', 'q/pal4rlecut', 'q/pal4rletrns', 'q/pal8rlecut', 'q/pal8rletrns', 'q/rgb16faketrns',
             'q/rgb24lprof', 'q/rgb24prof', 'q/rgb24prof2', 'q/rgb32-xbgr', 'q/rgb32h52', 'q/rgba32-1',
             'q/rgba32-2', 'q/rgba32h56']:
    rgba = magick_rgba('../bmpsuite/%s.bmp' % name)
    Image.frombytes('RGBA', (127, 64), rgba).save('bmpsuite-ref/%s.png' % name.split('/')[1])
