#!/usr/bin/env python3
# The desktop program in play under Xvfb (no graphics card): island 1's winning run replayed in a
# window of 960 x 720 (the picture enlarged 3 x 3.6 by the sharp scaler, handed to the X server
# through SDL's window surface), with the sound mixed for SDL's dummy device. After a few seconds
# of settling, for SECONDS seconds of play it reads the CPU time of the game's process and of the
# X server (user + system, all threads, from /proc) and counts the pictures presented (the game
# logs their times, ZEM_PRESENT_LOG); then prints each as a share of one core, the frames a second
# and the game's CPU a frame, and the game's peak memory.
#
#   bench/desktop_play.py [--build DIR] [--display N] [--seconds S] [--window WxH] [--repeat K]
#
# The run to replay is made first by zemrun (keeping into a scratch folder), as the game keeps a
# player's best run. Needs Xvfb; takes a free display from :90 upwards unless told.
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TICK = os.sysconf('SC_CLK_TCK')


def cpu_seconds(pid):
    with open(f'/proc/{pid}/stat') as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime, stime: fields 14 and 15


def peak_kb(pid):
    with open(f'/proc/{pid}/status') as f:
        for line in f:
            if line.startswith('VmHWM:'):
                return int(line.split()[1])
    return 0


def free_display():
    for n in range(90, 200):
        if not os.path.exists(f'/tmp/.X{n}-lock') and not os.path.exists(f'/tmp/.X11-unix/X{n}'):
            return n
    sys.exit('desktop_play: no free X display')


def kept_run(build, scratch, env):
    """Island 1's winning run as the game keeps a best run, made by zemrun."""
    said = subprocess.run([os.path.join(build, 'zemrun'), '--data', os.path.join(build, 'data'),
                           '--key', '40:57:down', '--key', '42:57:up', '--key', '230:28:down', '--key', '232:28:up',
                           '--run', os.path.join(HERE, 'assets/islands/island1.route'), '--frames', '4000'],
                          env=env, capture_output=True, text=True)
    path = os.path.join(scratch, 'data', 'zemsloot', 'best-island1.run')
    if said.returncode != 0 or not os.path.exists(path):
        sys.exit(f'desktop_play: zemrun did not keep island 1\'s run:\n{said.stdout}{said.stderr}')
    return path


def one_run(args, run, scratch, env):
    log = os.path.join(scratch, 'presents')
    game_env = dict(env, DISPLAY=f':{args.display}', ZEM_PRESENT_LOG=log, SDL_AUDIODRIVER='dummy')
    game = subprocess.Popen([os.path.join(args.build, 'zemsloot'), '--data', os.path.join(args.build, 'data'),
                             '--no-save', '--window', args.window, '--replay', run],
                            env=game_env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        time.sleep(args.settle)  # start-up and the island's fade-in
        if game.poll() is not None:
            sys.exit(f'desktop_play: the game ended early: {game.stderr.read()}')
        t0, g0, x0 = time.monotonic_ns(), cpu_seconds(game.pid), cpu_seconds(args.xpid)
        time.sleep(args.seconds)
        t1, g1, x1 = time.monotonic_ns(), cpu_seconds(game.pid), cpu_seconds(args.xpid)
        if game.poll() is not None:
            sys.exit('desktop_play: the game ended during the measure (a shorter --seconds?)')
        peak = peak_kb(game.pid)
        time.sleep(1.5)  # the log is written a second at a time
    finally:
        game.send_signal(signal.SIGTERM)
        try:
            game.wait(10)
        except subprocess.TimeoutExpired:
            game.kill()
            game.wait()
    with open(log) as f:
        times = [int(line) for line in f if line.strip()]
    frames = sum(1 for t in times if t0 <= t < t1)
    wall = (t1 - t0) / 1e9
    return {'game': 100 * (g1 - g0) / wall, 'x': 100 * (x1 - x0) / wall, 'fps': frames / wall,
            'ms': 1000 * (g1 - g0) / frames if frames else float('nan'), 'mb': peak / 1024, 'frames': frames}


def main():
    p = argparse.ArgumentParser(description='The desktop program in play under Xvfb: CPU of the game and the X server.')
    p.add_argument('--build', default=os.path.join(HERE, 'build'))
    p.add_argument('--display', type=int, default=None)
    p.add_argument('--seconds', type=float, default=20.0)
    p.add_argument('--settle', type=float, default=4.0)
    p.add_argument('--window', default='960x720')
    p.add_argument('--repeat', type=int, default=1)
    args = p.parse_args()
    args.build = os.path.abspath(args.build)
    for tool in ('zemrun', 'zemsloot'):
        if not os.access(os.path.join(args.build, tool), os.X_OK):
            sys.exit(f'desktop_play: no {tool} in {args.build} (cmake --build {args.build} --target {tool})')
    if shutil.which('Xvfb') is None:
        sys.exit('desktop_play: needs Xvfb')
    if args.display is None:
        args.display = free_display()

    scratch = tempfile.mkdtemp(prefix='zem_desktop_play_')
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(scratch, 'config'), XDG_DATA_HOME=os.path.join(scratch, 'data'))
    xvfb = None
    try:
        run = kept_run(args.build, scratch, env)
        xvfb = subprocess.Popen(['Xvfb', f':{args.display}', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(f'/tmp/.X11-unix/X{args.display}'):
                break
            time.sleep(0.05)
        else:
            sys.exit(f'desktop_play: Xvfb :{args.display} did not start')
        args.xpid = xvfb.pid
        print(f'desktop in play: island 1 replayed at {args.window} on Xvfb :{args.display}, '
              f'{args.seconds:g} s after {args.settle:g} s; CPU as % of one core')
        results = []
        for k in range(args.repeat):
            r = one_run(args, run, scratch, env)
            results.append(r)
            print(f"run {k + 1}: game {r['game']:.2f} %, X server {r['x']:.2f} %, {r['fps']:.1f} frames/s "
                  f"({r['frames']} shown), {r['ms']:.3f} ms of game CPU a frame, peak {r['mb']:.1f} MB")
        if len(results) > 1:
            med = {k: statistics.median(r[k] for r in results) for k in ('game', 'x', 'fps', 'ms')}
            print(f"median of {len(results)}: game {med['game']:.2f} %, X server {med['x']:.2f} %, "
                  f"{med['fps']:.1f} frames/s, {med['ms']:.3f} ms a frame")
    finally:
        if xvfb is not None:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == '__main__':
    main()
