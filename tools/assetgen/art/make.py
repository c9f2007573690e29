#!/usr/bin/python3
"""Makes every picture, sprite sheet, particle file, the bitmap font and the five
language files of the game, the same bytes on every run.

    /usr/bin/python3 tools/assetgen/art/make.py --out assets
"""
import argparse
import os
import sys
import time
from concurrent.futures import ProcessPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gfx  # noqa: E402
import pack  # noqa: E402


def blaster_frames():
    import sprites
    f = {}
    for k in range(5):
        f["Blaster_Idle_%d.png" % k] = sprites.blaster_frame("idle", k)
        f["Blaster_Down1_Idle_%d.png" % k] = sprites.blaster_frame("down1", k)
        f["Blaster_Down2_Idle_%d.png" % k] = sprites.blaster_frame("down2", k)
        f["Blaster_Down2_Trans_%d.png" % k] = sprites.blaster_frame(None, k, trans=k)
        f["COLLISION_ANIMATION_%d.png" % k] = sprites.collision_glow(k)
        f["SPHERE_LIGHTNING_%d.png" % k] = sprites.lightning_frame(k)
    for k in range(10):
        f["SHIELD_ANIMATION_0_%d.png" % k] = sprites.shield_frame(k)
    for k in range(22):
        f["BLASTER_EXPL_%d.png" % k] = sprites.explosion_frame(k)
    for k in range(4):
        f["SPHERE_%d_10x10.png" % k] = sprites.ball_frame(k)
    f["BLASTER_BULLET_ORANGE.png"] = sprites.bolt_frame()
    for name, kind in sprites.PICKUPS:
        f[name] = sprites.pickup_frame(kind)
    return f


def enemy_frames():
    import sprites
    f = {}
    for fam, _ in sprites.FAMILIES:
        for lvl in range(1, 5):
            base = "32x32%s_%d_%s" % (fam, lvl, sprites.LEVEL_SUFFIX[lvl])
            f[base + "_0.png"] = sprites.enemy_frame(fam, lvl)
            for k in range(5):
                f[base + "_Tagged_%d.png" % k] = sprites.enemy_frame(fam, lvl, k)
    f["WHITE_8X8_ENMY_BULLET.png"] = sprites.enemy_bullet_frame()
    return f


def achievement_frames():
    import achievements
    f = achievements.icons()
    f["ACH_INGAME_.png"] = achievements.banner_frame()
    return f


def wipe_frames():
    import screens
    return {"GAMEOVER_ANIM_480x20%d.png" % i: screens.wipe_frame(i) for i in range(20)}


SHEETS = [("BlasterSheet", blaster_frames, 1024), ("EnemySheet", enemy_frames, 1024),
          ("Achievements", achievement_frames, 1024), ("screenwipe", wipe_frames, 1024)]


def plain_images():
    import icon
    import screens
    return {
        "quovana_icon.png": (icon.icon, False),
        "TILE_1.png": (screens.tile_image, True),
        "IN_GAME_HUD_EMPTY.png": (screens.hud_frame, False),
        "IN_GAME_PAUSE_GRAPHIC.png": (screens.pause_graphic, False),
        "IN_GAME_PAUSE_PANEL.png": (screens.pause_panel, False),
        "BLACK_SCREEN.png": (screens.black_screen, True),
        "Pause.png": (screens.pause_button, False),
        "Button_Off.png": (lambda: screens.button(False), False),
        "Button_On.png": (lambda: screens.button(True), False),
        "FocusRing.png": (screens.focus_ring, False),
        "ReplaySign.png": (screens.replay_sign, False),
        "DashButton_Off.png": (lambda: screens.dash_button(False), False),
        "DashButton_On.png": (lambda: screens.dash_button(True), False),
        "Default.png": (screens.splash, False),
        "LOADING_SCREEN.png": (screens.loading_screen, False),
        "FE_UPDATE.png": (screens.fe_update, False),
        "TITLE_GRAPHIC.png": (screens.title_graphic, False),
        "OPENFEINT_IDLE.png": (lambda: screens.openfeint_button(False), False),
        "OPENFEINT_PRESSED.png": (lambda: screens.openfeint_button(True), False),
        "GAME_OVER_SCREEN_1_1.png": (screens.game_over_screen, False),
        "TUTORIAL_GRAPHIC_3_1.png": (screens.tutorial_1, False),
        "TUTORIAL_GRAPHIC_3_2.png": (screens.tutorial_2, False),
        "TUTORIAL_GRAPHIC_3_3.png": (screens.tutorial_3, False),
        "slidergroove.png": (screens.groove, False),
        "sliderthumb.png": (lambda: screens.thumb(False), False),
        "sliderthumbsel.png": (lambda: screens.thumb(True), False),
        "fps_images.png": (screens.fps_images, False),
        "fire4x4.png": (screens.fire_texture, False),
        **{"Flag_%s.png" % n: ((lambda n=n: screens.flag(n)), False) for n in screens.FLAGS},
    }


# Each job runs in its own process; results do not depend on the order of jobs.
def job_sheet(out, name):
    for base, fn, width in SHEETS:
        if base == name:
            rects, size = pack.write_sheet(fn(), out, base, width)
            return ["%s.png" % base, "%s.plist" % base]
    raise KeyError(name)


def job_image(out, name):
    fn, opaque = plain_images()[name]
    gfx.save_png(fn(), os.path.join(out, name), opaque=opaque)
    return [name]


def job_font(out):
    import font
    import langfiles
    font.build(out, font.load_cjk(os.path.join(HERE, "..", "text", "cjk.tsv")), langfiles.load_table())
    return ["MoxaOnePage.fnt", font.PAGE_NAME] + ["%s.%s" % (n, e) for n in (font.DARK_NAME, font.LARGE_NAME)
                                                  for e in ("fnt", "png")]


def job_text(out):
    import langfiles
    return langfiles.write_all(out)


def job_particles(out):
    import particles
    return particles.write_all(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", required=True, help="assets directory to write into")
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    start = time.time()
    jobs = [(job_font, (args.out,)), (job_text, (args.out,)), (job_particles, (args.out,))]
    jobs += [(job_sheet, (args.out, base)) for base, _, _ in SHEETS]
    jobs += [(job_image, (args.out, name)) for name in sorted(plain_images())]
    written = []
    if args.jobs > 1:
        with ProcessPoolExecutor(max_workers=args.jobs) as ex:
            futures = [ex.submit(fn, *a) for fn, a in jobs]
            for f in futures:
                written += f.result()
    else:
        for fn, a in jobs:
            written += fn(*a)
    print("made %d files in %s (%.1f s)" % (len(written), args.out, time.time() - start))
    return 0


if __name__ == "__main__":
    sys.exit(main())
