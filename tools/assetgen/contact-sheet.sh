#!/usr/bin/env bash
# Contact sheet of the generated pictures, for review:
#   tools/assetgen/contact-sheet.sh BUILD_DATA_DIR OUT.png
# Shows every image scaled up with crisp pixels on a dark checkerboard (so transparent margins
# and image bounds show), the ship's four shapes composed from plp.png as the game draws them,
# and a mock play field with the objects placed by the game's drawing rules.
# Needs ImageMagick 6 (/usr/bin/convert, /usr/bin/montage, /usr/bin/identify).
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_DATA_DIR OUT.png" >&2
    exit 2
fi
data=$1
out=$2
IM=/usr/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Any TrueType font for the labels (ImageMagick's default font may not be installed).
font=$(ls /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/*/*.ttf \
    2>/dev/null | head -1)
text=(-font "$font" -fill white -pointsize 14)

size() { "$IM/identify" -format '%w %h\n' "$1"; }

# Dark checkerboard of w x h pixels, with each image pasted on one.
backed() { # src scale dst
    local w h
    read -r w h < <(size "$1")
    w=$((w * $2))
    h=$((h * $2))
    "$IM/convert" -size "${w}x${h}" pattern:checkerboard -fill '#101020' -colorize 82% \
        \( "$1" -filter point -resize "$(($2 * 100))%" \) -composite \
        -background '#303040' -gravity center -extent "$((w < 200 ? 200 : w))x$h" "$3"
}

# 1. Every image, scaled so small sprites are easy to read: sprites, then scenery.
montage_group() { # out name...
    local group=$1 tiles=() name src w h scale
    shift
    for name in "$@"; do
        src="$data/$name.png"
        read -r w h < <(size "$src")
        scale=1
        if [ "$w" -le 40 ] && [ "$h" -le 40 ]; then
            scale=6
        elif [ "$w" -le 100 ] && [ "$h" -le 100 ]; then
            scale=4
        elif [ "$h" -le 120 ]; then
            scale=3
        fi
        backed "$src" "$scale" "$work/tile-$name.png"
        tiles+=(-label "$name.png ${w}x${h} (x$scale)" "$work/tile-$name.png")
    done
    "$IM/montage" -background '#303040' "${text[@]}" "${tiles[@]}" -tile 7x -geometry '+8+8' \
        "$group"
}
montage_group "$work/sprites.png" plp en1 en1-2 es es2 es3 es4 shot ex1 ex2 ex3 ext1 ext2 ext3
montage_group "$work/scenery.png" cloud sdust ast
montage_group "$work/backdrops.png" earth1 earth2 belt1 belt2

# 2. The ship's four shapes: dot k is drawn at (x + shapeX, y + shapeY) and (x - shapeX, ...).
shapes_x=(
    "0 4 16 8 0 20 16 8 0 20 16 8 0"
    "0 16 20 16 24 20 16 24 20 16 8 0 0"
    "0 0 4 4 8 4 0 12 8 16 12 20 16"
    "0 0 4 4 4 20 16 8 0 24 16 8 0"
)
shapes_y=(
    "0 4 12 12 12 16 16 16 16 20 20 20 20"
    "24 4 12 12 20 20 20 24 24 24 20 20 12"
    "0 8 8 16 16 16 16 24 24 32 32 40 40"
    "0 8 16 24 32 32 32 32 32 40 40 32 40"
)
labels=(Normal Danmaku Speed Snyper)
ship_tiles=()
for t in 0 1 2 3; do
    read -r -a xs <<<"${shapes_x[$t]}"
    read -r -a ys <<<"${shapes_y[$t]}"
    args=()
    for k in $(seq 0 12); do
        for sx in "${xs[$k]}" "-${xs[$k]}"; do
            args+=("$data/plp.png" -geometry "+$((30 + sx))+$((4 + ys[k]))" -composite)
        done
    done
    # The cross marks the ship's point (x, y); the game draws its shots centred at (x+32, y+32).
    "$IM/convert" -size 96x96 xc:none "${args[@]}" -fill '#ff3030' \
        -draw 'point 30,4' -draw 'point 62,36' "$work/ship-$t.png"
    backed "$work/ship-$t.png" 4 "$work/ship-big-$t.png"
    ship_tiles+=(-label "ship: ${labels[$t]}" "$work/ship-big-$t.png")
done
"$IM/montage" -background '#303040' "${text[@]}" "${ship_tiles[@]}" \
    -tile 4x -geometry '+8+8' "$work/ships.png"

# 3. A mock play field, 700 x 700, placed by the game's rules.
rotated=0
place_centred() { # image cx cy [degrees clockwise]
    local img=$1
    if [ $# -ge 4 ]; then
        rotated=$((rotated + 1))
        img=$work/rotated-$rotated.png
        "$IM/convert" "$1" -background none -rotate "$4" +repage "$img"
    fi
    read -r w h < <(size "$img")
    scene+=("$img" -geometry "+$(($2 - w / 2))+$(($3 - h / 2))" -composite)
}
place() { # image x y (top-left)
    scene+=("$1" -geometry "+$2+$3" -composite)
}
scene=()
"$IM/convert" "$data/earth2.png" -filter point -resize 430% "$work/backdrop.png"
place "$data/cloud.png" 50 100
place "$data/ast.png" 560 380
place "$data/sdust.png" 120 420
place_centred "$work/backdrop.png" 350 $((350 + 300))
for row in 100 140 180; do
    for col in 50 110 170 230 290 350 410 470 530 590; do
        place "$data/en1.png" $((col + 4)) "$row"
    done
done
place "$data/en1-2.png" $((290 + 4)) 220
place "$data/ex2.png" 350 220                                # a burst at an invader's point
place_centred "$data/ex1.png" $((410 + 32)) $((220 + 32)) 0  # (a spark is drawn at 30 %)
place_centred "$data/es.png" $((230 + 32)) $((260 + 32)) 180 # straight bullet going down
place_centred "$data/es2.png" $((170 + 32)) $((300 + 64))    # tracking bullets, heading down
place_centred "$data/es3.png" $((110 + 32)) $((330 + 64))
place_centred "$data/es4.png" $((470 + 32)) $((320 + 64))    # aimed bullet, heading down
for k in 0 1 2 3 4; do
    place_centred "$data/shot.png" $((300 + 32)) $((500 - 40 * k + 32))
done
read -r -a xs <<<"${shapes_x[0]}"
read -r -a ys <<<"${shapes_y[0]}"
for k in $(seq 0 12); do
    for sx in "${xs[$k]}" "-${xs[$k]}"; do
        place "$data/plp.png" $((300 + sx)) $((500 + ys[k]))
    done
done
"$IM/convert" -size 700x700 xc:black "${scene[@]}" -fill '#006400' -draw 'rectangle 0,560 700,569' \
    -font "$font" -fill white -pointsize 16 -draw "text 100,66 'SCORE: 1200'" -draw "text 50,616 'TYPE: DANMAKU'" \
    -draw "text 50,656 'SPECIAL:'" "$data/ext1.png" -geometry +200+630 -composite \
    "$work/scene.png"
"$IM/montage" -background '#303040' "${text[@]}" \
    -label 'mock play field (700x700, earth2 backdrop at offset 300)' "$work/scene.png" \
    -geometry '+8+8' "$work/scene-tile.png"

"$IM/convert" -background '#303040' "$work/sprites.png" "$work/scenery.png" "$work/backdrops.png" \
    "$work/ships.png" "$work/scene-tile.png" \
    -gravity center -append +repage "$out"
echo "wrote $out"
