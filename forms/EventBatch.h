#pragma once
// One event's changes to every control, mirrored once at its end: while a batch lives, no
// control notifies its observer; when the outermost one ends, each control that changed sends
// each property that changed once, and a property set and set back sends nothing. Every event
// a form raises (a tick, a click, a change, a menu) runs inside one. The program's controls
// live on one thread, the toolkit's.

namespace forms {

class EventBatch {
 public:
  EventBatch();
  ~EventBatch();
  EventBatch(const EventBatch&) = delete;
  EventBatch& operator=(const EventBatch&) = delete;

  static bool Open();
  // Sends what is held back so far, as before anything is drawn; the batch stays open.
  static void Flush();

  // Sends what is held back and lets every change through at once while it lives: a modal box
  // runs an event loop of its own, in which the windows keep showing each tick.
  class Pause {
   public:
    Pause();
    ~Pause();
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;

   private:
    int depth_;
  };
};

}  // namespace forms
