// Entry point of the widget tests: one QApplication on the offscreen platform for the whole run.
#include <QApplication>
#include <QThreadPool>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  // Qt splits large image conversions over its global thread pool. The suite runs as many test
  // programs at once as the machine has cores, each of which would start a pool thread per core and
  // hand each piece over and back: one pool thread per test program does the same work without that
  // crowd.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
