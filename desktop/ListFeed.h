#pragma once
// TListFeed: hands text lines to a list box in batches, at most one batch per interval, so that a
// fast line (a sentence every few milliseconds) costs the list one layout and one repaint per batch
// instead of one per line. The list keeps the newest maxLines lines in order, as if every line had
// been added on its own.
//
// Pacing: a line that arrives after a quiet spell is shown once the event that brought it is done
// (so a whole received block appears at once, and in the same repaint as the rest of the window);
// while lines keep coming, they are shown at most `interval` after the previous batch. Nothing
// runs while no line is waiting.
//
//   TListFeed feed(list, 200, std::chrono::milliseconds(250));
//   feed.Add("$GPGGA,...");   // shown with the next batch
//   feed.Flush();             // shown now (before the list is read, saved or paused)
//
// GUI thread only: the feed and its timer live with the list's window.
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <chrono>

class TListBox;

class TListFeed : public QObject {
  Q_OBJECT

 public:
  TListFeed(TListBox* list, int maxLines, std::chrono::milliseconds interval, QObject* parent = nullptr);

  // Queues a line for the next batch. Of the lines waiting only the newest maxLines are kept: the
  // list would drop the others at once.
  void Add(const QString& line);
  // Shows every waiting line now.
  void Flush();
  // Forgets the waiting lines; the list is left as it is.
  void Clear();
  int Waiting() const { return static_cast<int>(waiting_.size()); }

 private:
  void Schedule();

  TListBox* list_;
  int maxLines_;
  std::chrono::milliseconds interval_;
  QStringList waiting_;
  QTimer timer_;              // single shot: the next batch
  bool flushPosted_ = false;  // a batch is asked for as soon as the current event is done
  QElapsedTimer sinceBatch_;  // since the last batch; invalid before the first
};
