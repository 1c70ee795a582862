// The DATA LED as a person sees it. The other LED tests read the window's backing store, which on the
// offscreen platform is all there is; on a real display the store is not the screen, and a lit state
// that was drawn into it but never handed to the display is a flash nobody sees. Here the program
// itself runs on an X server of the test's own, connected to the simulated receiver, which sends a
// burst a second (each lights the LED for some 60 ms), and the test reads the LED's pixels off the
// screen until it has seen it flash several times.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/ProgramProcess.h"
#include "common/ReceiverSimProcess.h"
#include "common/TempDir.h"
#include "common/XvfbServer.h"
#include "common/qt/XScreen.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The LED's centre: lit it is a bright amber (255, 179, 45), out a dark brown (79, 53, 6).
enum class Led { Lit, Out, Neither };
Led Classify(uint32_t rgb) {
  const uint32_t red = rgb >> 16 & 0xff, green = rgb >> 8 & 0xff;
  if (red >= 220 && green >= 140) return Led::Lit;
  if (red <= 120 && green <= 90) return Led::Out;
  return Led::Neither;
}

std::string Rgb(uint32_t rgb) {
  return "(" + std::to_string(rgb >> 16 & 0xff) + ", " + std::to_string(rgb >> 8 & 0xff) + ", " +
         std::to_string(rgb & 0xff) + ")";
}

TEST(DataLedOnScreen, TheLedFlashesOnTheScreenWhileBlocksArrive) {
  const testutil::XvfbServer server;
  if (server.Display().empty()) GTEST_SKIP() << "no X server for the test: " << server.Problem();
  testutil::XScreen screen(server.Display());
  ASSERT_EQ(screen.Problem(), "");
  testutil::ReceiverSimProcess sim({"--protocol", "nmea", "--baud", "38400"});
  ASSERT_FALSE(sim.Path().empty());
  const testutil::TempDir dir;
  testutil::WriteFile(dir.path() / "Trelvisor.INI",
                      "[Trelvisor]\r\nPort=" + sim.Path() + "\r\nBaudRate=38400\r\nProtocol=NMEA\r\n");
  // On xcb Qt opens a D-Bus connection, whose library keeps a buffer to the end.
  testutil::WriteFile(dir.path() / "leaks.supp", "leak:libdbus-1.so\n");
  testutil::ProgramProcess program("desktop/Trelvisor", dir.path(),
                                   {.arguments = {"--connect"},
                                    .platform = "xcb",
                                    .environment = {"DISPLAY=" + server.Display(),
                                                    "LSAN_OPTIONS=suppressions=" + dir / "leaks.supp"}});

  // Generous: the whole test usually takes a few seconds.
  const auto deadline = Clock::now() + 60s;
  const std::optional<testutil::XScreen::Point> window = screen.WaitForWindow(800, 600, deadline);
  ASSERT_TRUE(window) << "the window was not shown: " << program.StandardError();
  // LED_Data stands at (486, 358) in the window and is 20 by 20.
  const auto centre = [&] {
    const std::vector<uint32_t> pixels = screen.Pixels(window->x + 486, window->y + 358, 20, 20);
    return pixels.size() == 400 ? pixels[10 * 20 + 10] : 0xff00ffu;
  };

  // The window's first paint shows it out; then each burst lights it and the LED's timer puts it
  // out. The screen is read after each change the server reports, which it reports once the change
  // is on the screen: a lit LED that never reached the screen is never seen.
  uint32_t seen = centre();
  while (Classify(seen) != Led::Out && screen.WaitForChange(deadline)) seen = centre();
  ASSERT_EQ(Classify(seen), Led::Out) << "the LED's centre shows " << Rgb(seen) << "; " << program.StandardError();
  constexpr int kFlashes = 3;
  int flashes = 0;
  Led shown = Led::Out;
  while (flashes < kFlashes && screen.WaitForChange(deadline)) {
    seen = centre();
    const Led now = Classify(seen);
    if (now == Led::Lit && shown == Led::Out) shown = Led::Lit;
    if (now == Led::Out && shown == Led::Lit) {
      shown = Led::Out;
      ++flashes;
    }
  }
  EXPECT_EQ(flashes, kFlashes) << "the screen showed " << flashes << " flashes of the LED in a minute; its centre shows "
                               << Rgb(seen) << "; the receiver's log:\n"
                               << sim.Log();
  EXPECT_EQ(program.Terminate(30s), 0) << program.StandardError();
}

}  // namespace
