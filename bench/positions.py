"""The benchmarks' EPD position files as FENs."""


def fens(path):
    """Every line of four fields or more: its first four (the position), then "0 1"."""
    out = []
    with open(path) as f:
        for line in f:
            words = line.split()
            if len(words) >= 4:
                out.append(" ".join(words[:4]) + " 0 1")
    return out
