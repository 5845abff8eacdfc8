# A word count over a generated file of 2 MB, read line by line.
VOCAB = ("the of and to in is was for that with on as by at from his her they this have "
         "which one had are but not were all been there more when will would who so "
         "their what out about up into").split(" ")


def main():
    seed = 7
    with open("words.txt", "w") as f:
        for i in range(36000):
            line = ""
            for j in range(12):
                seed = (seed * 75 + 74) % 65537
                w = VOCAB[seed % len(VOCAB)]
                if j == 0:
                    w = w[0].upper() + w[1:]
                    line = w
                elif j == 11:
                    line = line + " " + w + "."
                elif seed % 7 == 0:
                    line = line + " " + w + ","
                else:
                    line = line + " " + w
            f.write(line + "\n")
    counts = {}
    total = 0
    with open("words.txt") as f:
        for line in f:
            for w in line.split():
                w = w.lower()
                if w[-1] == "," or w[-1] == ".":
                    w = w[:-1]
                counts[w] = counts.get(w, 0) + 1
                total = total + 1
    print(total, len(counts), max(counts.values()))


main()
