#!/usr/bin/python3
"""What a screen reader learns of the running game over AT-SPI, for desktop.sh.

Usage:
  atspi.py tree                  the accessible tree of what is showing: role "name"
                                 (description) [actions], one object a line, indented
  atspi.py tiles TILE            the board as its tile buttons name it, in the layout form of
                                 screen.py: rows by '/', cells by ',', a cell the number N
                                 of its button "조각 N", '_' for "빈칸", '?' for any other
  atspi.py press ROW COLUMN TILE runs the press action of the tile button of that cell
  atspi.py buttons               the push buttons showing in the game's dialogs, one name a line
  atspi.py heard                 what the game last told the screen reader: the name of its
                                 notification that shows ("" when none does)
  atspi.py notifications         the texts of the game's last notifications, oldest first
  atspi.py order TILE COLUMNS ROWS
                                 whether the board panel's children are its cells in reading
                                 order and nothing else: every child a showing tile button,
                                 COLUMNS x ROWS of them, row by row as they stand on the screen;
                                 says "in reading order" or what is wrong, and exits 1 then

Each waits (up to 15 s) for the game to be on the bus; exits 1 when it is not.
"""

import sys
import time

import pyatspi

APP = "jogak"
BOARD = "게임판"
BLANK = "빈칸"
PIECE = "조각 "
MARGIN = 5  # the board panel's margin around the tiles


def application():
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == APP:
                return app
        time.sleep(0.1)
    raise SystemExit(f"no application \"{APP}\" on the accessibility bus")


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def children(acc):
    return [c for c in acc if c is not None]


def actions(acc):
    try:
        action = acc.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def walk(acc, depth=0):
    yield acc, depth
    for child in children(acc):
        if showing(child):
            yield from walk(child, depth + 1)


def find(root, role, name):
    for acc, _ in walk(root):
        if acc.getRole() == role and acc.name == name:
            return acc
    return None


def extents(acc):
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def tile_buttons(tile):
    """(row, column) -> the tile button there, for every showing tile of the board."""
    board = find(application(), pyatspi.ROLE_PANEL, BOARD)
    if board is None:
        raise SystemExit(f"no panel \"{BOARD}\"")
    bx, by, _, _ = extents(board)
    cells = {}
    for child in children(board):
        if child.getRole() != pyatspi.ROLE_PUSH_BUTTON or not showing(child):
            continue
        x, y, _, _ = extents(child)
        cells[((y - by - MARGIN) // tile + 1, (x - bx - MARGIN) // tile + 1)] = child
    return cells


def cmd_tree():
    for acc, depth in walk(application()):
        description = f" ({acc.description})" if acc.description else ""
        names = actions(acc)
        listed = f" [{', '.join(names)}]" if names else ""
        print(f"{'  ' * depth}{acc.getRoleName()} \"{acc.name}\"{description}{listed}")
    return 0


def cmd_tiles(tile):
    cells = tile_buttons(tile)
    if not cells:
        print("no tile buttons")
        return 1
    rows = max(r for r, _ in cells)
    columns = max(c for _, c in cells)
    out = []
    for r in range(1, rows + 1):
        row = []
        for c in range(1, columns + 1):
            name = cells[(r, c)].name if (r, c) in cells else ""
            if name == BLANK:
                row.append("_")
            elif name.startswith(PIECE) and name[len(PIECE):].isdigit():
                row.append(name[len(PIECE):])
            else:
                row.append("?")
        out.append(",".join(row))
    print("/".join(out))
    return 0


def cmd_press(row, column, tile):
    button = tile_buttons(tile).get((row, column))
    if button is None:
        print(f"no tile button at {row},{column}")
        return 1
    action = button.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            action.doAction(i)
            print(f"pressed \"{button.name}\"")
            return 0
    print(f"\"{button.name}\" has no press action")
    return 1


def cmd_buttons():
    for window in children(application()):
        if window.name == APP and find(window, pyatspi.ROLE_PANEL, BOARD) is not None:
            continue
        for acc, _ in walk(window):
            if acc.getRole() == pyatspi.ROLE_PUSH_BUTTON:
                print(acc.name)
    return 0


def cmd_heard():
    for acc, _ in walk(application()):
        if acc.getRole() == pyatspi.ROLE_NOTIFICATION:
            print(acc.name)
            return 0
    print("")
    return 0


def cmd_notifications():
    # The game shows its notifications in turn, one at a time, the one after the showing one
    # next: read from there round to the showing one, they come oldest first.
    for window in children(application()):
        notes = [c for c in children(window) if c.getRole() == pyatspi.ROLE_NOTIFICATION]
        last = next((i for i, n in enumerate(notes) if showing(n)), len(notes) - 1)
        for note in notes[last + 1:] + notes[:last + 1]:
            print(note.name)
    return 0


def cmd_order(tile, columns, rows):
    board = find(application(), pyatspi.ROLE_PANEL, BOARD)
    if board is None:
        print(f"no panel \"{BOARD}\"")
        return 1
    bx, by, _, _ = extents(board)
    seen = []
    for child in board:
        if child is None:
            seen.append("a missing child")
            continue
        name = child.name
        if child.getRole() != pyatspi.ROLE_PUSH_BUTTON or not showing(child):
            seen.append(f"{child.getRoleName()} \"{name}\" (not a showing tile)")
            continue
        x, y, _, _ = extents(child)
        seen.append(f"{(y - by - MARGIN) // tile + 1},{(x - bx - MARGIN) // tile + 1}")
    wanted = [f"{r},{c}" for r in range(1, rows + 1) for c in range(1, columns + 1)]
    if seen == wanted:
        print("in reading order")
        return 0
    print(f"{len(seen)} children, cells {' '.join(seen)}; expected {len(wanted)}: {' '.join(wanted)}")
    return 1


def main():
    args = sys.argv[1:]
    if args == ["tree"]:
        return cmd_tree()
    if len(args) == 2 and args[0] == "tiles":
        return cmd_tiles(int(args[1]))
    if len(args) == 4 and args[0] == "press":
        return cmd_press(int(args[1]), int(args[2]), int(args[3]))
    if args == ["buttons"]:
        return cmd_buttons()
    if args == ["notifications"]:
        return cmd_notifications()
    if args == ["heard"]:
        return cmd_heard()
    if len(args) == 4 and args[0] == "order":
        return cmd_order(int(args[1]), int(args[2]), int(args[3]))
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
