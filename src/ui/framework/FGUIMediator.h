#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "ui/framework/DataBase.h"
#include "ui/framework/GUIMediator.h"
#include "ui/framework/SubLogicView.h"
#include "ui/framework/TransitionList.h"

namespace platform::uikit {
class Transition;
}

// The base of every screen's mediator. A key whose screen has no logic of its own uses it
// as is.
class FGUIMediator : public GUIMediator {
public:
    using Animations = TransitionList;

    // Transitions to play when the screen shows or hides; empty for none.
    virtual Animations GetShowAnimation() { return {}; }
    virtual Animations GetHideAnimations() { return {}; }
    virtual void CreateDataBases() {}
    virtual void CreateSubLogicViews() {}

    // Stored under its own run-time type, replacing an earlier one of that type.
    void AddDataBase(std::shared_ptr<DataBase> dataBase);
    template <typename T>
    void RemoveDataBase() {
        _dataBases.erase(std::type_index(typeid(T)));
    }
    template <typename T>
    T& GetDataBase() {
        const auto found = _dataBases.find(std::type_index(typeid(T)));
        if (found == _dataBases.end()) {
            throw std::runtime_error(std::string("no data holder of type ") + typeid(T).name() +
                                     " is attached");
        }
        return static_cast<T&>(*found->second);
    }

    void AddSubLogicView(SubLogicView& view);
    template <typename T>
    void RemoveSubLogicView() {
        _subLogicViews.erase(std::type_index(typeid(T)));
    }
    template <typename T>
    T& GetSubLogicView() {
        const auto found = _subLogicViews.find(std::type_index(typeid(T)));
        if (found == _subLogicViews.end()) {
            throw std::runtime_error(kMissingSubLogicView);
        }
        return static_cast<T&>(*found->second);
    }

    // In attachment-independent but stable (type) order.
    std::vector<SubLogicView*> SubLogicViews() const;
    std::vector<DataBase*> DataBases() const;

    std::map<std::type_index, SubLogicView*> _subLogicViews;
    std::map<std::type_index, std::shared_ptr<DataBase>> _dataBases;

    static constexpr const char* kMissingSubLogicView =
        "找不到指定类型的SubLogicView,请在GetSubLogicViewTypes中定义并返回SubLogicView";
};
