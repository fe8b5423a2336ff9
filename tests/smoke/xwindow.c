/* Finds and closes top-level X11 windows for the smoke test, as a user would:
 *   xwindow find <title prefix>   prints "<id> <title>" of the first window whose title starts so
 *   xwindow close <id>            sends WM_DELETE_WINDOW, like a click on the close button
 * (The headless display has no window manager that could do this for us.) */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char* title_of(Display* display, Window window) {
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = NULL;
  if (XGetWindowProperty(display, window, net_name, 0, 1024, False, utf8, &type, &format, &count,
                         &after, &data) == Success && data) {
    return (char*)data;
  }
  char* name = NULL;
  if (XFetchName(display, window, &name) && name) return name;
  return NULL;
}

static int find(Display* display, Window parent, const char* prefix) {
  Window root, up, *children = NULL;
  unsigned int n = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &n)) return 0;
  int found = 0;
  for (unsigned int i = 0; i < n && !found; ++i) {
    char* title = title_of(display, children[i]);
    if (title && strncmp(title, prefix, strlen(prefix)) == 0) {
      printf("0x%lx %s\n", children[i], title);
      found = 1;
    }
    if (title) XFree(title);
    if (!found) found = find(display, children[i], prefix);
  }
  if (children) XFree(children);
  return found;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: xwindow find <title prefix> | close <id>\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "xwindow: no display\n");
    return 2;
  }
  int status = 1;
  if (strcmp(argv[1], "find") == 0) {
    status = find(display, DefaultRootWindow(display), argv[2]) ? 0 : 1;
  } else if (strcmp(argv[1], "close") == 0) {
    Window window = (Window)strtoul(argv[2], NULL, 0);
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    status = XSendEvent(display, window, False, NoEventMask, &event) ? 0 : 1;
    XSync(display, False);
  }
  XCloseDisplay(display);
  return status;
}
