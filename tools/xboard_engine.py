"""An engine driven over pipes in XBoard mode, for the benchmark and latency tools."""
import subprocess


class XboardEngine:
    """An engine started with "xboard" and "protover 2", its feature list read."""

    def __init__(self, command, cwd=None):
        self.p = subprocess.Popen(command, cwd=cwd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.send("xboard")
        self.send("protover 2")
        self.wait("feature done=1")

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def wait(self, prefix):
        """The first line starting with prefix, or "" at the end of the output."""
        for line in self.p.stdout:
            if line.startswith(prefix):
                return line
        return ""

    def close(self):
        self.send("quit")
        self.p.wait(timeout=60)
