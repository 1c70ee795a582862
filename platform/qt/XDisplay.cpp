#include "platform/qt/XDisplay.h"

#include <xcb/xcb.h>

std::string XDisplayProblem(const std::string& name) {
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(name.c_str(), &screen);
  const int error = xcb_connection_has_error(connection);
  // Even a failed connection is an object to free.
  xcb_disconnect(connection);
  switch (error) {
    case 0:
      return "";
    case XCB_CONN_CLOSED_PARSE_ERR:
      return "that is not the name of a display";
    case XCB_CONN_CLOSED_INVALID_SCREEN:
      return "its X server has no such screen";
    case XCB_CONN_ERROR:
      // A missing server, an unknown host and a refused authorisation all end here.
      return "no X server answers there, or it refused this user";
    default:
      return "the connection failed (xcb error " + std::to_string(error) + ")";
  }
}
