// insque and remque: doubly linked queues of caller-owned elements whose
// first two members are the forward and backward links.
#include <search.h>

namespace {

struct queue_link {
  queue_link *forward;
  queue_link *backward;
};

}  // namespace

extern "C" void insque(void *element, void *predecessor) noexcept {
  queue_link *e = static_cast<queue_link *>(element);
  queue_link *pred = static_cast<queue_link *>(predecessor);
  if (!pred) {
    e->forward = e->backward = nullptr;
    return;
  }
  e->forward = pred->forward;
  e->backward = pred;
  pred->forward = e;
  if (e->forward) e->forward->backward = e;
}

extern "C" void remque(void *element) noexcept {
  queue_link *e = static_cast<queue_link *>(element);
  if (e->forward) e->forward->backward = e->backward;
  if (e->backward) e->backward->forward = e->forward;
}
