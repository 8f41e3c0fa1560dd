// Asks a top-level window to close, as a window manager does: sends it the
// WM_DELETE_WINDOW client message of the WM_PROTOCOLS protocol. The window's
// program decides what to do with it (a form runs its close handling).
//
// usage: wm_delete_window WINDOW-ID | --name TITLE
// Exit status: 0 sent, 1 no such window, 2 the window does not take the message, 3 no display.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string WindowTitle(Display* Dpy, Window W) {
    Atom netName = XInternAtom(Dpy, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(Dpy, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(Dpy, W, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        if (!title.empty()) return title;
    }
    char* name = nullptr;
    if (XFetchName(Dpy, W, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// Depth-first search below Root for a window titled Title.
Window FindByTitle(Display* Dpy, Window Root, const std::string& Title) {
    if (WindowTitle(Dpy, Root) == Title) return Root;
    Window rootRet = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(Dpy, Root, &rootRet, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n && !found; ++i) found = FindByTitle(Dpy, children[i], Title);
    if (children) XFree(children);
    return found;
}

bool TakesDeleteWindow(Display* Dpy, Window W, Atom DeleteWindow) {
    Atom* protocols = nullptr;
    int n = 0;
    bool takes = false;
    if (XGetWMProtocols(Dpy, W, &protocols, &n)) {
        for (int i = 0; i < n; ++i) takes = takes || protocols[i] == DeleteWindow;
        XFree(protocols);
    }
    return takes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 3 && std::strcmp(argv[1], "--name") == 0)) {
        std::fprintf(stderr, "usage: %s WINDOW-ID | --name TITLE\n", argv[0]);
        return 64;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "cannot open display\n");
        return 3;
    }
    Window w = 0;
    if (argc == 3) {
        w = FindByTitle(dpy, DefaultRootWindow(dpy), argv[2]);
    } else {
        w = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    }
    if (!w) {
        std::fprintf(stderr, "no such window\n");
        XCloseDisplay(dpy);
        return 1;
    }
    Atom protocolsAtom = XInternAtom(dpy, "WM_PROTOCOLS", False);
    Atom deleteAtom = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    if (!TakesDeleteWindow(dpy, w, deleteAtom)) {
        std::fprintf(stderr, "window 0x%lx does not take WM_DELETE_WINDOW\n", w);
        XCloseDisplay(dpy);
        return 2;
    }
    XEvent ev;
    std::memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = protocolsAtom;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(deleteAtom);
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, w, False, NoEventMask, &ev);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    std::printf("0x%lx\n", w);
    return 0;
}
