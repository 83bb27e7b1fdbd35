#!/usr/bin/python3
"""The jwtgen completions as a user meets them: an interactive shell on a
pseudo-terminal, keys typed with TAB, and the words the command line ends
up with. jwtgen is a shell function there that prints its arguments, so the
check needs neither the built command nor any package beyond the shell.

usage: completion_pty.py bash|zsh COMPLETION_FILE
Exit 0 when every case completes as expected, 77 when the shell is absent.
"""
import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile
import time

# What is typed (TAB as \t), then the arguments jwtgen receives, and a
# third item where zsh differs. "X" typed after the TAB shows whether a
# space followed the completion.
CASES = [
    ("jwtgen --json @cl\tX", ["--json", "@claims.json", "X"]),
    ("jwtgen --json=@cl\tX", ["--json=@claims.json", "X"]),
    ("jwtgen --alg=E\tX", ["--alg=ESX"]),
    ("jwtgen --alg=ES5\tX", ["--alg=ES512", "X"]),
    ("jwtgen --alg R\tX", ["--alg", "RSX"]),
    ("jwtgen --key-file ke\tX", ["--key-file", "keys/X"]),
    ("jwtgen --key-file keys/e\tX", ["--key-file", "keys/ec.pem", "X"]),
    ("jwtgen --key-file=ke\tX", ["--key-file=keys/X"]),
    ("jwtgen --module li\tX", ["--module", "libs/X"]),
    # zsh completes an option of the form --name=VALUE up to its "=".
    ("jwtgen --secret-e\tX", ["--secret-env", "X"], ["--secret-env=X"]),
    ("jwtgen --secret-env JWTGEN_PTY_S\tX", ["--secret-env", "JWTGEN_PTY_SECRET", "X"]),
    ("jwtgen --exp +7\tX", ["--exp", "+7d", "X"]),
    ("jwtgen --json @ke\tX", ["--json", "@keys/X"]),
    ("jwtgen --no-i\tX", ["--no-iat", "X"]),
    ("jwtgen dec\tX", ["decode", "X"]),
    ("jwtgen sig\tX", ["sign", "X"]),
    ("jwtgen sign --no-i\tX", ["sign", "--no-iat", "X"]),
    ("jwtgen sign --alg=ES5\tX", ["sign", "--alg=ES512", "X"]),
    ("jwtgen sign --json @cl\tX", ["sign", "--json", "@claims.json", "X"]),
    ("jwtgen decode --j\tX", ["decode", "--json", "X"]),
    ("jwtgen ver\tX", ["verify", "X"]),
    ("jwtgen verify --lee\tX", ["verify", "--leeway", "X"], ["verify", "--leeway=X"]),
    # zsh offers the next of a comma-separated list.
    ("jwtgen verify --alg HS2\tX", ["verify", "--alg", "HS256", "X"], ["verify", "--alg", "HS256,X"]),
    ("jwtgen verify --key-file ke\tX", ["verify", "--key-file", "keys/X"]),
    ("jwtgen verify --json --q\tX", ["verify", "--json", "--quiet", "X"]),
]

MARK = "ARGS:"


class Shell:
    def __init__(self, argv, env, cwd):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            os.execvpe(argv[0], argv, env)
        self.buffer = b""

    def send(self, text):
        parts = text.split("\t")
        for i, chunk in enumerate(parts):
            os.write(self.fd, chunk.encode())
            if i + 1 < len(parts):
                os.write(self.fd, b"\t")
                # Completion runs between keys; give it the time a user would.
                time.sleep(0.3)

    def read_until(self, marker, timeout=10.0):
        end = time.time() + timeout
        while marker.encode() not in self.buffer:
            left = end - time.time()
            if left <= 0:
                raise TimeoutError(self.buffer.decode(errors="replace"))
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready:
                try:
                    data = os.read(self.fd, 4096)
                except OSError:
                    raise TimeoutError(self.buffer.decode(errors="replace"))
                if not data:
                    raise TimeoutError(self.buffer.decode(errors="replace"))
                self.buffer += data
        at = self.buffer.index(marker.encode())
        taken, self.buffer = self.buffer[:at + len(marker)], self.buffer[at + len(marker):]
        return taken.decode(errors="replace")

    def close(self):
        try:
            os.write(self.fd, b"exit\n")
        except OSError:
            pass
        for _ in range(50):
            done, _ = os.waitpid(self.pid, os.WNOHANG)
            if done:
                return
            time.sleep(0.1)
        os.kill(self.pid, 9)
        os.waitpid(self.pid, 0)


def start(shell, completion, home):
    env = {"PATH": "/usr/bin:/bin", "HOME": home, "TERM": "dumb", "JWTGEN_PTY_SECRET": "x", "LC_ALL": "C"}
    # The arguments, one per line after the mark, then an end line.
    printer = "jwtgen() { printf '%s\\n' 'ARGS:'; printf '[%s]\\n' \"$@\"; printf '%s\\n' 'END:'; }"
    if shell == "bash":
        argv = ["bash", "--norc", "--noprofile", "-i"]
        setup = "PS1='$ '; source '%s'; %s; echo READY:\n" % (completion, printer)
    else:
        fpath = os.path.join(home, "functions")
        os.makedirs(fpath)
        shutil.copy(completion, os.path.join(fpath, "_jwtgen"))
        argv = ["zsh", "-f", "-i"]
        env["TERM"] = "xterm"
        setup = ("PS1='$ '; fpath=(%s $fpath); autoload -Uz compinit; compinit -u -D; %s; echo READY:\n"
                 % (fpath, printer))
    sh = Shell(argv, env, home)
    sh.send(setup)
    sh.read_until("READY:")
    sh.read_until("READY:")  # the echo of the line, then its output
    return sh


def arguments(text):
    lines = text.replace("\r", "").split("\n")
    return [line[1:-1] for line in lines if line.startswith("[") and line.endswith("]")]


def main():
    shell, completion = sys.argv[1], os.path.abspath(sys.argv[2])
    if shutil.which(shell) is None:
        print("%s is not installed" % shell)
        return 77
    with tempfile.TemporaryDirectory(prefix="jwtgen-pty-") as home:
        os.makedirs(os.path.join(home, "keys"))
        os.makedirs(os.path.join(home, "libs"))
        for name in ("claims.json", "keys/ec.pem", "libs/libjwtgen.so"):
            open(os.path.join(home, name), "w").close()
        failures = 0
        sh = start(shell, completion, home)
        for case in CASES:
            typed = case[0]
            expected = case[2] if shell == "zsh" and len(case) > 2 else case[1]
            try:
                sh.send(typed + "\n")
                sh.read_until(MARK)
                got = arguments(sh.read_until("END:"))
            except TimeoutError as error:
                got = ["(no answer: %r)" % str(error)[-300:]]
                sh.close()
                sh = start(shell, completion, home)
            if got != expected:
                failures += 1
                print("%s: %r gave %r, expected %r" % (shell, typed, got, expected))
        sh.close()
        print("%s: %d of %d cases as expected" % (shell, len(CASES) - failures, len(CASES)))
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
