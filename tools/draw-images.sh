#!/usr/bin/env bash
# Draws every image of Korvalind into resources/ with ImageMagick.
# The PNGs are committed; run this again only after changing a design:
#   tools/draw-images.sh [output-folder]
# Look: black ground, a blue/cyan globe with a yellow bolt for Korvalind,
# a green globe with white refresh arrows for its updater Freshwick, a sun
# setting behind reeds for the maker, Pelmarsh.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../resources}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

font() { fc-match -f '%{file}' "$1"; }
TITLE_FONT=$(font 'URW Gothic:style=Demi')
TEXT_FONT=$(font 'DejaVu Sans:style=Book')
SERIF_FONT=$(font 'URW Bookman:style=Demi')

CYAN='#22d3ee'
BLUE='#3b82f6'
GREEN='#34d399'
LIME='#a3e635'
MIST='#7f93ab'
BOLT_HI='#fde047'
BOLT_LO='#f59e0b'
EDGE='#020814'
SUN_HI='#fde68a'
SUN_LO='#ea580c'
WATER='#2dd4bf'

# No metadata and no time stamps, so a rerun gives the same bytes.
save_rgb() { convert "$1" -background black -alpha remove -alpha off -type TrueColor -strip \
                 -define png:exclude-chunks=date,time "PNG24:$2"; }
save_rgba() { convert "$1" -strip -define png:exclude-chunks=date,time "PNG32:$2"; }

# calc EXPRESSION: works out real-number arithmetic, printed to one decimal.
calc() { awk "BEGIN { printf \"%.1f\", $1 }"; }

# paint MASK GRADIENT DIRECTION OUT: gives the opaque parts of MASK a colour gradient.
paint() {
    local size
    size=$(identify -format '%wx%h' "$1")
    convert -size "$size" -define gradient:direction="$3" gradient:"$2" \
        \( "$1" -alpha extract \) -alpha off -compose CopyOpacity -composite "$4"
}

# glow IN COLOUR OPACITY SIGMA OUT: puts a soft halo of COLOUR behind IN, keeping its size.
glow() {
    convert "$1" \( +clone -background "$2" -shadow "$3x$4+0+0" \) +swap \
        -background none -layers merge +repage -gravity center -crop "$(identify -format '%wx%h' "$1")+0+0" +repage \
        "$5"
}

# text_layer W H FONT SIZE X Y TEXT OUT: white text on a transparent canvas.
text_layer() {
    convert -size "$1x$2" xc:none -font "$3" -pointsize "$4" -fill white \
        -annotate "+$5+$6" "$7" "$8"
}

# globe SIZE LIGHT DARK LINE LINEWIDTH SHINE GRID OUT: a shaded sphere with a tilted
# latitude/longitude grid, transparent outside the sphere. SHINE is the opacity
# of the highlight; GRID is "fine", or "coarse" for drawings shrunk to a few pixels.
globe() {
    local s=$1 light=$2 dark=$3 line=$4 w=$5 shine=$6 density=$7 o=$8
    local meridians=(0.36 0.72) parallels=(-0.55 0 0.55)
    if [ "$density" = coarse ]; then meridians=(0.55) parallels=(0); fi
    local c r
    c=$(calc "$s/2")
    r=$(calc "$s/2 - $w")
    # Light falls from the upper left: the gradient's centre sits there.
    convert -size "$((2 * s))x$((2 * s))" radial-gradient:"$light"-"$dark" \
        -crop "${s}x${s}+$((s * 62 / 100))+$((s * 66 / 100))" +repage "$tmp/g-shade.png"
    convert -size "${s}x${s}" xc:none -fill white -draw "circle $c,$c $c,$(calc "$c - $r")" "$tmp/g-disc.png"
    convert "$tmp/g-shade.png" \( "$tmp/g-disc.png" -alpha extract \) -alpha off \
        -compose CopyOpacity -composite "$tmp/g-ball.png"
    local grid=()
    for k in "${meridians[@]}"; do
        grid+=(-draw "ellipse $c,$c $(calc "$r*$k"),$r 0,360")
    done
    grid+=(-draw "line $c,$(calc "$c-$r") $c,$(calc "$c+$r")")
    for lat in "${parallels[@]}"; do
        local y hw
        y=$(calc "$c + $r*($lat)")
        hw=$(calc "$r*sqrt(1-($lat)*($lat))")
        if [ "$density" = coarse ]; then
            # Straight, so that it lands on one row of pixels.
            grid+=(-draw "line $(calc "$c - $hw"),$y $(calc "$c + $hw"),$y")
        else
            grid+=(-draw "ellipse $c,$(calc "$y - $hw*0.16") $hw,$(calc "$hw*0.16") 0,180")
        fi
    done
    local gw
    gw=$(calc "$w*0.8")
    [ "$density" = coarse ] && gw=$w
    convert -size "${s}x${s}" xc:none -fill none -stroke "$line" -strokewidth "$gw" \
        "${grid[@]}" \( "$tmp/g-disc.png" \) -compose DstIn -composite "$tmp/g-grid.png"
    # A soft shine on the lit side, then the rim.
    convert -size "${s}x${s}" xc:none -fill "rgba(255,255,255,$shine)" \
        -draw "ellipse $(calc "$s*0.36"),$(calc "$s*0.3") $(calc "$s*0.16"),$(calc "$s*0.09") 0,360" \
        -blur "0x$(calc "$s/40")" "$tmp/g-shine.png"
    convert "$tmp/g-ball.png" "$tmp/g-grid.png" -composite "$tmp/g-shine.png" -composite \
        -fill none -stroke "$line" -strokewidth "$w" -draw "circle $c,$c $c,$(calc "$c - $r")" "$o"
}

# bolt SIZE GROW OUT: the lightning bolt of the program icon on a SIZE x SIZE canvas,
# drawn in its lower right quarter with a dark outline to part it from the globe.
# GROW enlarges it towards the bottom right corner (1 is the normal size).
bolt() {
    local s=$1 k=$2 o=$3 pts=""
    for p in 0.70,0.36 0.46,0.69 0.61,0.69 0.51,0.98 0.93,0.55 0.76,0.55 0.90,0.36; do
        pts+="$(calc "(1 - (1 - ${p%,*})*$k)*$s"),$(calc "(1 - (1 - ${p#*,})*$k)*$s") "
    done
    convert -size "${s}x${s}" xc:none -fill white -draw "polygon $pts" "$tmp/b-mask.png"
    paint "$tmp/b-mask.png" "$BOLT_HI-$BOLT_LO" south "$tmp/b-fill.png"
    convert -size "${s}x${s}" xc:none -fill "$EDGE" -stroke "$EDGE" -strokewidth "$(calc "$s*0.055*$k")" \
        -draw "stroke-linejoin round polygon $pts" "$tmp/b-fill.png" -composite "$o"
}

# refresh SIZE RADIUS WIDTH COLOUR OUT: two arcs chasing each other round the centre,
# each ending in an arrow head: the sign of fetching anew. Each arrow is one
# polygon (band plus head), which keeps its ends crisp when scaled down.
refresh() {
    local s=$1 rad=$2 w=$3 col=$4 o=$5 shapes
    shapes=$(awk -v c="$(calc "$s/2")" -v r="$rad" -v w="$w" 'BEGIN {
        pi = atan2(0, -1); ro = r + w / 2; ri = r - w / 2; h = w * 1.45
        for (i = 0; i < 2; i++) {
            a0 = 200 + 180 * i; a1 = a0 + 120
            printf "polygon"
            for (a = a0; a <= a1; a += 4)
                printf " %.1f,%.1f", c + ro * cos(a * pi / 180), c + ro * sin(a * pi / 180)
            t = a1 * pi / 180
            # The head: wider than the band, its tip further along the turn.
            printf " %.1f,%.1f", c + (r + h) * cos(t), c + (r + h) * sin(t)
            tip = t + (h * 1.3) / r
            printf " %.1f,%.1f", c + r * cos(tip), c + r * sin(tip)
            printf " %.1f,%.1f", c + (r - h) * cos(t), c + (r - h) * sin(t)
            for (a = a1; a >= a0; a -= 4)
                printf " %.1f,%.1f", c + ri * cos(a * pi / 180), c + ri * sin(a * pi / 180)
            printf "\n"
        } }')
    local draws=()
    while read -r shape; do draws+=(-draw "$shape"); done <<< "$shapes"
    convert -size "${s}x${s}" xc:none -fill "$col" -stroke none "${draws[@]}" "$o"
}

# ---------------------------------------------------------------- program icon
# The 64 and 32 px icons are scaled from one big drawing. The 16 px one is drawn
# 16 times over size on the pixel grid, with fewer lines and no shine, so each
# line becomes one crisp pixel and the bolt still reads.
icon_art() {
    local s=$1 line=$2 density=$3 o=$4 g at grow=1
    if [ "$density" = coarse ]; then
        g=$((s * 13 / 16)) at=+0+0 grow=1.1
        globe "$g" '#2563eb' '#0b2a66' "$CYAN" "$line" 0 coarse "$tmp/i-globe.png"
    else
        g=$((s * 82 / 100)) at="+$((s * 2 / 100))+$((s * 2 / 100))"
        globe "$g" '#60a5fa' '#0b2a66' "$CYAN" "$line" 0.35 fine "$tmp/i-globe.png"
    fi
    bolt "$s" "$grow" "$tmp/i-bolt.png"
    convert -size "${s}x${s}" xc:none "$tmp/i-globe.png" -geometry "$at" -composite \
        "$tmp/i-bolt.png" -composite "$o"
}
icon_art 512 14 fine "$tmp/icon-big.png"
convert "$tmp/icon-big.png" -filter Lanczos -resize 64x64 "$tmp/icon64.png"
save_rgba "$tmp/icon64.png" "$out/korvalind-icon.png"
convert "$tmp/icon-big.png" -filter Lanczos -resize 32x32 "$tmp/icon32.png"
save_rgba "$tmp/icon32.png" "$out/korvalind-icon-32.png"
icon_art 256 16 coarse "$tmp/icon-small.png"
convert "$tmp/icon-small.png" -filter Box -resize 16x16 "$tmp/icon16.png"
save_rgba "$tmp/icon16.png" "$out/korvalind-icon-16.png"

# -------------------------------------------------------- main window background
# 468 x 210, no alpha. Controls cover the middle and right, so the art keeps to
# the top band (name and tagline) and the lower left corner (globe and routes).
W=468 H=210

# Top band: a faint night-blue wash fading to black, closed by an accent line.
convert -size "${W}x46" gradient:'#0a1a30-#000000' "$tmp/bg-band.png"
convert -size "${W}x2" -define gradient:direction=east gradient:"$CYAN-#000000" "$tmp/bg-line.png"

text_layer 300 46 "$TITLE_FONT" 34 14 35 'Korvalind' "$tmp/bg-name-mask.png"
paint "$tmp/bg-name-mask.png" "#67e8f9-$BLUE" east "$tmp/bg-name.png"
glow "$tmp/bg-name.png" "$CYAN" 45 3 "$tmp/bg-name-glow.png"

convert -size 260x46 xc:none -font "$TEXT_FONT" -pointsize 11 -fill "$MIST" -gravity southeast \
    -annotate +6+9 'sites at the speed of your own disk' "$tmp/bg-tag.png"

# Lower left: the upper part of a large, dim wire globe rising from the bottom edge.
globe 240 '#0c2140' '#000000' '#1a4f7a' 2 0.06 fine "$tmp/bg-globe.png"

# Routes between a few nodes, bowed like flight paths, with glowing end points.
nodes=('18,176' '62,146' '112,138' '182,160' '224,184' '96,190' '150,201')
routes=('0,1' '1,2' '2,3' '3,4' '1,5' '5,6' '6,3' '2,5')
route_draws=()
for rt in "${routes[@]}"; do
    a=${nodes[${rt%,*}]} b=${nodes[${rt#*,}]}
    ax=${a%,*} ay=${a#*,} bx=${b%,*} by=${b#*,}
    mx=$(( (ax + bx) / 2 )) my=$(( (ay + by) / 2 - 14 ))
    route_draws+=(-draw "bezier $ax,$ay $mx,$my $bx,$by")
done
convert -size "${W}x${H}" xc:none -fill none -stroke 'rgba(34,211,238,0.55)' -strokewidth 1.2 \
    "${route_draws[@]}" "$tmp/bg-routes.png"
node_draws=()
for i in "${!nodes[@]}"; do
    n=${nodes[$i]} x=${nodes[$i]%,*} y=${nodes[$i]#*,}
    colour=$CYAN
    (( i % 3 == 2 )) && colour=$GREEN
    node_draws+=(-fill "$colour" -draw "circle $n $((x + 2)),$y")
done
convert -size "${W}x${H}" xc:none "${node_draws[@]}" "$tmp/bg-dots.png"
glow "$tmp/bg-dots.png" "$CYAN" 90 3 "$tmp/bg-nodes.png"

convert -size "${W}x${H}" xc:black \
    "$tmp/bg-band.png" -geometry +0+0 -composite \
    "$tmp/bg-line.png" -geometry +0+44 -composite \
    "$tmp/bg-name-glow.png" -geometry +0+0 -composite \
    "$tmp/bg-tag.png" -geometry +200+0 -composite \
    "$tmp/bg-globe.png" -geometry -28+124 -composite \
    "$tmp/bg-routes.png" -geometry +0+0 -composite \
    "$tmp/bg-nodes.png" -geometry +0+0 -composite \
    "$tmp/bg.png"
save_rgb "$tmp/bg.png" "$out/main-background.png"

# ---------------------------------------------------------------- Pelmarsh logo
# 350 x 60 on black, the maker's logo in the about box: a low sun behind marsh
# reeds over water, then the name in a warm serif over "SOFTWARE". The mark is
# drawn 8 times over size; the whole sits in the middle of the picture.
convert -size 384x384 xc:none -fill white -draw "circle 192,176 192,40" "$tmp/pm-disc.png"
paint "$tmp/pm-disc.png" "$SUN_HI-$SUN_LO" south "$tmp/pm-sun.png"
# Three cattails and a bent leaf, cut out of the sun.
convert -size 384x384 xc:none -stroke white -strokewidth 14 \
    -draw "line 150,330 138,120" -draw "line 196,330 206,80" -draw "line 244,330 262,140" -stroke none -fill white \
    -draw "roundrectangle 124,114 152,194 14,14" -draw "roundrectangle 191,74 221,164 15,15" \
    -draw "roundrectangle 248,134 278,210 14,14" \
    -fill none -stroke white -strokewidth 12 -draw "bezier 196,300 150,250 110,236 84,244" "$tmp/pm-reeds.png"
# The sun's lower part gives way to level bands of water.
convert -size 384x384 xc:none -fill white -draw "rectangle 0,262 384,278" -draw "rectangle 0,300 384,312" \
    "$tmp/pm-gaps.png"
convert "$tmp/pm-sun.png" "$tmp/pm-reeds.png" -compose DstOut -composite \
    "$tmp/pm-gaps.png" -compose DstOut -composite "$tmp/pm-art.png"
convert -size 384x384 xc:none -stroke "$WATER" -strokewidth 10 -fill none \
    -draw "line 40,340 344,340" -draw "line 90,364 294,364" "$tmp/pm-water.png"
convert "$tmp/pm-art.png" "$tmp/pm-water.png" -composite -filter Lanczos -resize 48x48 "$tmp/pm-mark.png"

text_layer 240 46 "$SERIF_FONT" 33 0 36 'Pelmarsh' "$tmp/pm-name-mask.png"
paint "$tmp/pm-name-mask.png" "#ffffff-$SUN_HI" south "$tmp/pm-name.png"
glow "$tmp/pm-name.png" "$SUN_LO" 35 3 "$tmp/pm-name-glow.png"
convert -size 350x60 xc:black \
    "$tmp/pm-mark.png" -geometry +60+6 -composite \
    "$tmp/pm-name-glow.png" -geometry +118+2 -composite \
    -font "$TEXT_FONT" -pointsize 10 -kerning 5.5 -fill "$MIST" -annotate +122+54 'SOFTWARE' \
    "$tmp/pelmarsh.png"
save_rgb "$tmp/pelmarsh.png" "$out/pelmarsh-logo.png"

# ------------------------------------------------------------- Freshwick emblem
# 100 x 170 on black: the name over a green globe ringed by refresh arrows.
text_layer 100 34 "$TITLE_FONT" 19 0 24 'Freshwick' "$tmp/fw-name-raw.png"
convert "$tmp/fw-name-raw.png" -trim +repage -background none -gravity center -extent 100x34 "$tmp/fw-name-mask.png"
paint "$tmp/fw-name-mask.png" "$LIME-$GREEN" east "$tmp/fw-name.png"
glow "$tmp/fw-name.png" "$GREEN" 45 2 "$tmp/fw-name-glow.png"

globe 300 '#6ee7b7' '#064e3b' '#d1fae5' 6 0.35 fine "$tmp/fw-globe.png"
refresh 400 172 16 "$CYAN" "$tmp/fw-arrows.png"
convert -size 400x400 xc:none "$tmp/fw-globe.png" -geometry +50+50 -composite \
    "$tmp/fw-arrows.png" -composite "$tmp/fw-art-big.png"
convert "$tmp/fw-art-big.png" -filter Lanczos -resize 92x92 "$tmp/fw-art.png"
# A faint pool of light beneath the globe grounds it.
convert -size 100x30 xc:none -fill 'rgba(52,211,153,0.35)' -draw 'ellipse 50,15 34,4 0,360' -blur 0x3 \
    "$tmp/fw-pool.png"

convert -size 100x170 xc:black \
    "$tmp/fw-name-glow.png" -geometry +0+6 -composite \
    "$tmp/fw-pool.png" -geometry +0+131 -composite \
    "$tmp/fw-art.png" -geometry +4+48 -composite \
    "$tmp/emblem.png"
save_rgb "$tmp/emblem.png" "$out/freshwick-emblem.png"

# --------------------------------------------------------------- Freshwick icon
# 32 x 32: a small green globe inside bold refresh arrows, unlike the program icon.
globe 300 '#6ee7b7' '#065f46' '#d1fae5' 14 0.3 coarse "$tmp/fi-globe.png"
refresh 512 196 40 white "$tmp/fi-arrows.png"
# A dark rim round the arrows keeps them visible on light title bars too.
convert "$tmp/fi-arrows.png" -alpha extract -morphology Dilate Disk:12 \
    -background "$EDGE" -alpha shape "$tmp/fi-rim.png"
convert -size 512x512 xc:none "$tmp/fi-globe.png" -geometry +106+106 -composite \
    "$tmp/fi-rim.png" -geometry +0+0 -composite "$tmp/fi-arrows.png" -composite \
    -filter Lanczos -resize 32x32 "$tmp/fi.png"
save_rgba "$tmp/fi.png" "$out/freshwick-icon.png"

echo "images written to $out"
