#pragma once
// The base of every map object that walks from element to element: people
// units, animals, vehicles and ships. It owns the entity's walking object,
// keeps the facing direction and the part of the current step still to go
// (so that the renderer can draw the unit between two elements), and the
// job list the entity works through. The concrete classes move the entity.
//
// Record (behind the IAnimatedEntity part): version 1 (u32), direction,
// step remaining, class byte (u8), class value (i32), has walking object
// (u8), then the walking record when it has one. The job list is restored
// by the concrete class.
#include <cstdint>
#include <list>

#include "mapobjects/EntityTask.h"
#include "mapobjects/IAnimatedEntity.h"

class CWalking;

class IMovingEntity : public IAnimatedEntity {
public:
    static constexpr uint32_t kMovingRecordVersion = 1;
    // A step just begun.
    static constexpr uint8_t kWholeStep = 255;

    explicit IMovingEntity(int id);
    // Raises CJ6InvalidMapException on another version, a bad walking
    // record or a walking flag other than 0 and 1.
    explicit IMovingEntity(IJ6Chunk& chunk);
    ~IMovingEntity() override;

    void Store(IJ6Chunk& chunk) override;
    // Keeps the list and makes its first task the current one.
    virtual void NewToDoList(std::list<CEntityTask>* list, int value);
    virtual bool IsUnEmployed() { return false; }

    // Starts a walk through the walking object (Init); -1 stops.
    void WalkToXY(int destination, int flags);
    bool IsNotBlocked(int index);
    bool IsNotOccupied(int index);
    void InitDistance() { m_uStepRemaining = kWholeStep; }
    // The elapsed part of a step in 1/256.
    void DecDistance(unsigned int n);

    // The walking object, owned (deleted with the entity); replaces and
    // deletes the one before.
    void SetWalking(CWalking* walking);
    CWalking* Walking() const { return m_pWalking; }
    bool HasCurrentTask() const { return m_pToDoList && m_itCurrentTask != m_pToDoList->end(); }

    uint8_t m_uDirection = 0;
    uint8_t m_uStepRemaining = 0;
    uint8_t m_uMovingClassByte = 0;
    int32_t m_iMovingClassValue = 0;
    std::list<CEntityTask>* m_pToDoList = nullptr;
    std::list<CEntityTask>::iterator m_itCurrentTask;

private:
    CWalking* m_pWalking = nullptr;
};
