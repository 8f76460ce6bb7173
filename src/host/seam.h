#pragma once
// The seams of the machine underneath. Each part of it that tests replace
// (the console, the file system, the clock, the scratch space, the printer
// ports, the network shell, WP-Shell) is one object behind an interface,
// owned by its seam, which the program reaches as TheConsole(),
// TheFileSystem(), TheClock(), ... Every seam is installed the same way:
//
//   std::unique_ptr<Interface> Install(std::unique_ptr<Interface> object);
//
// installs object (nullptr puts the default back) and returns the previous
// one. Tests swap a seam for a scope with Scoped:
//
//   host::Scoped<host::FixedClock> clock(moment);     // in use until the scope ends
//   host::Scoped<FakeConsole> console;                 // made in place
//   console->PushKey(13);                              // reached as its own type

#include <memory>
#include <type_traits>
#include <utility>

namespace host {

// Makes an Object, installs it in the seam of its interface and puts the
// previous object back when it goes out of scope. Scoped objects end in the
// reverse order of their making, so nested ones unwind as they were made.
template <typename Object>
class Scoped {
 public:
  template <typename... Args>
  requires std::is_constructible_v<Object, Args...>
  explicit Scoped(Args&&... args) : Scoped(std::make_unique<Object>(std::forward<Args>(args)...)) {}
  // Installs an object made elsewhere (REQUIRES: not null).
  explicit Scoped(std::unique_ptr<Object> object)
      : object_(object.get()), previous_(Install(std::move(object))) {}
  ~Scoped() { Install(std::move(previous_)); }
  Scoped(const Scoped&) = delete;
  Scoped& operator=(const Scoped&) = delete;

  Object& operator*() const { return *object_; }
  Object* operator->() const { return object_; }

 private:
  Object* object_;
  decltype(Install(std::declval<std::unique_ptr<Object>>())) previous_;
};

}  // namespace host
