#pragma once
// THHComp: routes the application's help requests to the program's HTML help, shown in our
// in-process help window (THelpWindow).
//
//   auto* help = new THHComp(window);
//   help->SetHelpFile(programPathWithoutExtension + ".html");
//   help->Loaded(window);          // F1 anywhere in the application now asks this component
//   ...
//   help->ShowContents();          // the help button: the file at its top
//
// F1 arrives as a help request for context 0. A request for context n opens the file at the anchor
// "context-n" (the top when the file has no such anchor). With no help file, a request does nothing
// and is still reported handled. Destroying the component closes every help window and removes its
// handler, so no request can reach it afterwards.
//
// GUI thread only.
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>

class QWidget;

class THHComp : public QObject {
  Q_OBJECT

 public:
  // The commands a help request can carry: show the contents, show a context, close every help
  // window. F1 asks with HH_HELP_CONTEXT; HelpHandler opens the file whatever the command.
  static constexpr std::uint16_t HH_DISPLAY_TOC = 0x0001;
  static constexpr std::uint16_t HH_HELP_CONTEXT = 0x000F;
  static constexpr std::uint16_t HH_CLOSE_ALL = 0x0012;

  explicit THHComp(QObject* owner = nullptr);
  ~THHComp() override;

  const QString& HelpFile() const { return helpFile_; }
  void SetHelpFile(const QString& value) { helpFile_ = value; }

  // Makes this component the application's help handler (replacing any other); `mainWindow` owns
  // the help windows it opens.
  void Loaded(QWidget* mainWindow);

  // A help request: opens the help file at `data` as its context, whatever the command, when a help
  // file is set. Always sets `callHelp` to false (no other help is started) and returns true.
  bool HelpHandler(std::uint16_t command, std::intptr_t data, bool& callHelp);

  // Opens the help file at its top; returns the help window, or null when no help file is set.
  QWidget* ShowContents();

  // The component that answers the application's help requests now, if any.
  static THHComp* ApplicationHandler();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString helpFile_;
  QPointer<QWidget> mainWindow_;
};
