// Base of the scripted road events (barricade wall, missile strike, boss, daily helicopter) that
// the director runs one at a time; the kinds come with the scenarios.
#pragma once

class BaseScenario {
  public:
    virtual ~BaseScenario() = default;
    virtual void OnUpdate(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual void OnDone() {}
};
