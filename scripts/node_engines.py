#!/usr/bin/env python3
"""Which Node.js the locked packages accept: the `engines.node` ranges of package-lock.json.

  node_engines.py check LOCK VERSION   exit 0 when VERSION (as `node --version` prints it) satisfies
                                       every range, else 1, naming the ranges it misses
  node_engines.py pick LOCK            reads a JSON list of versions on standard input and prints
                                       the newest release that satisfies every range, of an even
                                       (long-term-support) major when one fits (exit 1: none)

Optional packages (those for other platforms) are left out. Ranges follow npm's grammar:
alternatives joined by "||", each a set of comparators (<, <=, >, >=, =, ^, ~, x-ranges) or a - b.
"""
import json
import re
import sys

COMPARATOR = re.compile(r'(<=|>=|<|>|=|\^|~)?\s*v?([0-9xX*]+(?:\.[0-9xX*]+){0,2})(?:-[0-9A-Za-z.-]+)?')
HYPHEN = re.compile(r'v?(\S+)\s+-\s+v?(\S+)')
INFINITY = (float('inf'),) * 3


def parse_version(text):
    """(major, minor, patch) of a release, or None for a prerelease or anything else."""
    match = re.fullmatch(r'v?(\d+)\.(\d+)\.(\d+)', text.strip())
    return tuple(int(part) for part in match.groups()) if match else None


def partial(text):
    """The numbers given before the first wildcard: '20.x' -> [20], '*' -> []."""
    numbers = []
    for part in text.split('.'):
        if part in ('x', 'X', '*'):
            break
        numbers.append(int(part))
    return numbers


def low(numbers):
    return tuple(numbers + [0] * (3 - len(numbers)))


def bump(numbers):
    """The first version above every version that starts with `numbers`."""
    if not numbers:
        return INFINITY
    return low(numbers[:-1] + [numbers[-1] + 1])


def bounds(operator, numbers):
    """[lower, upper) of one comparator."""
    if operator in ('', '='):
        return low(numbers), bump(numbers)
    if operator == '>=':
        return low(numbers), INFINITY
    if operator == '>':
        return bump(numbers), INFINITY
    if operator == '<':
        return (0, 0, 0), low(numbers)
    if operator == '<=':
        return (0, 0, 0), bump(numbers)
    if operator == '~':
        return low(numbers), bump(numbers[:2])
    # '^': the leftmost number that is not zero may not change.
    significant = next((i for i, n in enumerate(numbers) if n != 0), len(numbers) - 1)
    return low(numbers), bump(numbers[:max(significant, 0) + 1])


def satisfies(version, text):
    for alternative in text.split('||'):
        alternative = alternative.strip()
        hyphen = HYPHEN.fullmatch(alternative)
        if hyphen:
            comparators = [('>=', hyphen[1]), ('<=', hyphen[2])]
        else:
            comparators = COMPARATOR.findall(alternative)
            if not comparators and alternative not in ('', '*', 'x', 'X'):
                raise ValueError(f'unreadable range {text!r}')
        if all(lo <= version < hi for lo, hi in (bounds(op, partial(n)) for op, n in comparators)):
            return True
    return False


def ranges(lock_file):
    """{range: [package, ...]} of the packages that npm installs from the lock file."""
    with open(lock_file, encoding='utf-8') as lock:
        packages = json.load(lock).get('packages', {})
    found = {}
    for path, package in packages.items():
        engines = package.get('engines')
        wanted = engines.get('node') if isinstance(engines, dict) else None
        if path and not package.get('optional') and isinstance(wanted, str):
            found.setdefault(wanted, []).append(path.rsplit('node_modules/', 1)[-1])
    return found


def missed(version, lock_file):
    return {text: names for text, names in ranges(lock_file).items() if not satisfies(version, text)}


def main(arguments):
    if len(arguments) == 3 and arguments[0] == 'check':
        shown = arguments[2].strip()
        version = parse_version(shown)
        if version is None:
            print(f'setup: cannot read the Node.js version "{shown}"')
            return 1
        misses = missed(version, arguments[1])
        # Vite's range first: the build needs it before anything else.
        listed = sorted(misses.items(), key=lambda item: ('vite' not in item[1], item[0]))
        for text, names in listed[:3]:
            more = f' and {len(names) - 3} more' if len(names) > 3 else ''
            print(f'setup: Node.js {shown} is outside "{text}", which {", ".join(sorted(names)[:3])}{more} need')
        if len(listed) > 3:
            print(f'setup: ... and {len(listed) - 3} more ranges of the lock file')
        return 1 if misses else 0
    if len(arguments) == 2 and arguments[0] == 'pick':
        fitting = [v for v in map(parse_version, json.load(sys.stdin)) if v and not missed(v, arguments[1])]
        if not fitting:
            return 1
        # Even majors are the long-term-support lines; an odd one only when no even one fits.
        lasting = [v for v in fitting if v[0] % 2 == 0]
        print('.'.join(map(str, max(lasting or fitting))))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
