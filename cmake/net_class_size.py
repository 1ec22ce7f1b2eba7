#!/usr/bin/env python3
# Fails when a class in net/ declares more than 25 public member functions: past that a class
# does several jobs, and the room client's parts stay apart (link, session, level sync,
# replication, chat channels). A small reader of our own headers: it skips comments and
# strings, follows braces and access labels, and counts public declarations that take
# parentheses (constructors and templates included; data members and nested types not).
#   python3 net_class_size.py <repo>
import glob
import re
import sys

MOST = 25


def strip(src):
    src = re.sub(r'//[^\n]*', '', src)
    src = re.sub(r'/\*.*?\*/', '', src, flags=re.S)
    src = re.sub(r'"(\\.|[^"\\])*"', '""', src)
    return re.sub(r"'(\\.|[^'\\])*'", "''", src)


def classes(src):
    """(kind, name, body) of every class or struct defined, nested ones too."""
    for m in re.finditer(r'\b(class|struct)\s+(\w+)\s*(final\s*)?(:[^{;]*)?\{', src):
        i, depth = m.end(), 1
        while depth and i < len(src):
            depth += {'{': 1, '}': -1}.get(src[i], 0)
            i += 1
        yield m.group(1), m.group(2), src[m.end():i - 1]


def is_function(statement):
    s = ' '.join(statement.split())
    if not s or re.match(r'^(using|friend|typedef|enum|class|struct|static_assert)\b', s):
        return False
    s = re.sub(r'^template\s*<.*?>\s*', '', s)
    if re.match(r'^(class|struct|enum)\b', s):
        return False
    m = re.search(r'(~?\w+|operator\s*\S+)\s*\(', s)
    if not m:
        return False
    eq = s.find('=')
    return eq == -1 or eq > m.start()  # `int n = f(...)` is a data member


def public_functions(kind, body):
    access = 'public' if kind == 'struct' else 'private'
    count, depth, statement, head, i = 0, 0, '', '', 0
    while i < len(body):
        c = body[i]
        if depth == 0 and not statement.strip():
            m = re.match(r'\s*(public|private|protected)\s*:(?!:)', body[i:])
            if m:
                access, i = m.group(1), i + m.end()
                continue
        if c == '{':
            if depth == 0:
                head = statement
            depth += 1
        elif c == '}':
            depth -= 1
            if depth == 0:  # the end of an inline body or of a nested type
                count += access == 'public' and is_function(head)
                statement, i = '', i + 1
                continue
        elif c == ';' and depth == 0:
            count += access == 'public' and is_function(statement)
            statement, i = '', i + 1
            continue
        if depth == 0:
            statement += c
        i += 1
    return count


def main(root):
    bad = []
    for f in sorted(glob.glob(root + '/net/**/*.h', recursive=True)):
        with open(f, encoding='utf-8') as h:
            src = strip(h.read())
        for kind, name, body in classes(src):
            n = public_functions(kind, body)
            if n > MOST:
                bad.append(f"  {f[len(root) + 1:]}: {name} has {n} public member functions")
    if bad:
        print(f"classes in net/ with more than {MOST} public member functions:\n" + "\n".join(bad))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
