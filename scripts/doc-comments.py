#!/usr/bin/env python3
"""doc-comments.py HEADER...

Makes the comments of public headers Doxygen's text (make docs) without touching
a line of code, so that branches editing the same headers still merge:

1. A // comment block directly above a declaration (outside function bodies)
   becomes a /// block. Section rules ("// ----") and comments above
   Q_PROPERTY lines stay as they are.
2. A run of property accessor declarations (getX / get_X / setX / set_X) gets one
   Doxygen member group, ///@{ ... ///@}, whose first comment states the
   accessors' shared contract; DISTRIBUTE_GROUP_DOC (docs/Doxyfile) gives it to
   every accessor of the group that has no comment of its own. An accessor with a
   comment of its own right above the run starts it, outside the group.

Only lines starting with // change and only /// lines are added. Running it again
changes nothing. After a merge that conflicts in a header's comments, take the
other side's lines, run this over the header, and `make docs` names what still
needs a comment.
"""
import re
import sys

SCOPE = re.compile(r'\b(class|struct|namespace|enum|union)\b|extern\s+"C"')
SKIP_NEXT = ('#', '}', '//', 'Q_PROPERTY', 'Q_CLASSINFO', 'Q_OBJECT', 'Q_MOC_INCLUDE', 'using namespace')
ACCESSOR = re.compile(r'^\s*(virtual\s+|static\s+|inline\s+)?[\w:<>*&,\s]*?\b(get_?\w+|set_?\w+)\s*\(.*')
GROUP_DOC = ['/// Accessors of the published properties (the Q_PROPERTY lines above, by name):',
             '/// get_X or getX reads the property X; set_X or setX writes it through its writer,',
             '/// which may adjust or refuse the value, and repaints when the value changes.']


def is_plain_comment(line):
    s = line.strip()
    return s.startswith('//') and not s.startswith('///') and not s.startswith('//!')


def code_part(line):
    code = re.sub(r'"(\\.|[^"\\])*"', '""', line)
    code = re.sub(r"'(\\.|[^'\\])*'", "''", code)
    return code.split('//')[0]


def convert_comments(lines):
    """Step 1: // blocks above declarations become /// blocks."""
    out = list(lines)
    stack, pending, i = [], '', 0
    while i < len(lines):
        if is_plain_comment(lines[i]):
            j = i
            while j < len(lines) and is_plain_comment(lines[j]):
                j += 1
            nxt = lines[j].strip() if j < len(lines) else ''
            rule = any(re.match(r'^\s*//\s*[-=]{2,}', lines[k]) for k in range(i, j))
            # a comment that continues a trailing comment of the line above stays
            prev = lines[i - 1] if i else ''
            column = prev.find('//')
            continues = column > 0 and code_part(prev).strip() and lines[i].find('//') == column
            if ('body' not in stack and nxt and not nxt.startswith(SKIP_NEXT) and not rule and not continues
                    and not re.match(r'^(public|private|protected)\s*:', nxt) and not pending.strip()):
                for k in range(i, j):
                    out[k] = re.sub(r'^(\s*)//', r'\1///', lines[k], count=1)
            i = j
            continue
        code = code_part(lines[i])
        if code.strip().startswith('#'):
            i += 1
            continue
        for ch in code:
            if ch == '{':
                stack.append('scope' if SCOPE.search(pending) else 'body')
                pending = ''
            elif ch == '}':
                if stack:
                    stack.pop()
                pending = ''
            elif ch == ';':
                pending = ''
            else:
                pending += ch
        if re.match(r'^\s*(public|private|protected)\s*:', code):
            pending = ''
        i += 1
    return out


def is_accessor(line):
    s = line.strip()
    return bool(ACCESSOR.match(line)) and not s.startswith(('//', 'return', '#'))


def declaration_end(lines, k):
    """The last line of the declaration starting at line k."""
    depth = 0
    while k < len(lines):
        code = code_part(lines[k]).rstrip()
        depth += code.count('{') - code.count('}')
        if depth <= 0 and code.endswith((';', '}')):
            return k
        k += 1
    return len(lines) - 1


def group_accessors(lines):
    """Step 2: runs of accessors outside a group get a member group."""
    out, i, in_group = [], 0, False
    while i < len(lines):
        s = lines[i].strip()
        if s == '///@{':
            in_group = True
        elif s == '///@}':
            in_group = False
        if in_group or not is_accessor(lines[i]):
            out.append(lines[i])
            i += 1
            continue
        # the run: accessors, with comments between them
        decls, j = [], i
        while j < len(lines):
            if is_accessor(lines[j]):
                end = declaration_end(lines, j)
                decls.append((j, end))
                j = end + 1
            elif lines[j].strip().startswith('///') and lines[j].strip() not in ('///@{', '///@}') and j + 1 < len(lines):
                j += 1
            else:
                break
        run_end = decls[-1][1]
        if len(decls) < 2:
            out.extend(lines[i:run_end + 1])
            i = run_end + 1
            continue
        def documented(start):
            above = lines[start - 1].strip() if start else ''
            return above.startswith('///') and above not in ('///@{', '///@}')

        # an accessor documented right above keeps its comment, outside the group;
        # a run whose accessors all have comments of their own needs no group
        if documented(decls[0][0]):
            out.extend(lines[i:decls[0][1] + 1])
            i, decls = decls[0][1] + 1, decls[1:]
        if all(documented(start) for start, _ in decls):
            out.extend(lines[i:run_end + 1])
            i = run_end + 1
            continue
        indent = re.match(r'^\s*', lines[decls[0][0]]).group(0)
        out.append(indent + '///@{')
        out.extend(indent + d for d in GROUP_DOC)
        out.extend(lines[i:run_end + 1])
        out.append(indent + '///@}')
        i = run_end + 1
    return out


def main(paths):
    for path in paths:
        with open(path, encoding='utf-8') as f:
            text = f.read()
        lines = text.split('\n')
        new = group_accessors(convert_comments(lines))
        if new != lines:
            with open(path, 'w', encoding='utf-8') as f:
                f.write('\n'.join(new))
            print('doc-comments:', path)


if __name__ == '__main__':
    main(sys.argv[1:])
