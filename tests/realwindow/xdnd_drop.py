#!/usr/bin/python3
"""Drops data on an X window as a file manager does, by the XDND protocol (version 5): this
program is the drag source. It offers the data in one type, moves over the window's point,
and drops there when the window says it takes it.

Usage: xdnd_drop.py WINDOW X Y TYPE DATA
  WINDOW  the id of the top-level window that takes drops (it must have XdndAware)
  X Y     where to drop, in the window's coordinates
  TYPE    the data's type, as text/uri-list or text/plain
  DATA    the data itself: for text/uri-list, file:///path/to/picture.bmp

Prints "dropped" and exits 0 when the window took the drop and said it had finished with it,
prints "refused" and exits 3 when the window would not take it; 1 on any other failure.
"""

import sys
import time

from Xlib import X, display
from Xlib.protocol import event

VERSION = 5
TIME_LIMIT = 15.0


def main():
    if len(sys.argv) != 6:
        print(__doc__, file=sys.stderr)
        return 2
    target_id = int(sys.argv[1], 0)
    x, y = int(sys.argv[2]), int(sys.argv[3])
    data_type, data = sys.argv[4], sys.argv[5].encode()
    if data_type == "text/uri-list":
        data += b"\r\n"

    d = display.Display()
    atom = lambda name: d.intern_atom(name)  # noqa: E731
    root = d.screen().root
    target = d.create_resource_object("window", target_id)
    aware = target.get_full_property(atom("XdndAware"), X.AnyPropertyType)
    if not aware or not aware.value:
        print(f"window {target_id:#x} does not take drops (no XdndAware)")
        return 1
    version = min(VERSION, aware.value[0])
    source = root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask)
    selection = atom("XdndSelection")
    source.set_selection_owner(selection, X.CurrentTime)
    offered = atom(data_type)

    def send(name, values):
        message = event.ClientMessage(window=target, client_type=atom(name), data=(32, values + [0] * (5 - len(values))))
        target.send_event(message, event_mask=0)
        d.flush()

    # The position goes in screen coordinates.
    at = root.translate_coords(target, x, y)
    at_x, at_y = at.x, at.y
    send("XdndEnter", [source.id, version << 24, offered, 0, 0])
    send("XdndPosition", [source.id, 0, (at_x << 16) | at_y, X.CurrentTime, atom("XdndActionCopy")])

    accepted = None
    deadline = time.monotonic() + TIME_LIMIT
    while time.monotonic() < deadline:
        if not d.pending_events():
            time.sleep(0.01)
            continue
        e = d.next_event()
        if e.type == X.SelectionRequest and e.selection == selection:
            # The target asks for the data: it goes into the property it names.
            prop = e.property if e.property != X.NONE else e.target
            if e.target == offered:
                e.requestor.change_property(prop, offered, 8, data)
            else:
                prop = X.NONE
            notify = event.SelectionNotify(time=e.time, requestor=e.requestor, selection=e.selection, target=e.target,
                                           property=prop)
            e.requestor.send_event(notify, event_mask=0)
            d.flush()
        elif e.type == X.ClientMessage and e.client_type == atom("XdndStatus") and accepted is None:
            accepted = bool(e.data[1][1] & 1)
            if not accepted:
                send("XdndLeave", [source.id])
                print("refused")
                return 3
            send("XdndDrop", [source.id, 0, X.CurrentTime])
        elif e.type == X.ClientMessage and e.client_type == atom("XdndFinished"):
            ok = version < 5 or bool(e.data[1][1] & 1)
            print("dropped" if ok else "refused")
            return 0 if ok else 3
    print("the window never answered" if accepted is None else "the window never finished with the drop")
    return 1


if __name__ == "__main__":
    sys.exit(main())
