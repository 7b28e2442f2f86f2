/*
 * Keeps a mediator's data holders and sub-views in two maps keyed by run-time type, sharing
 * ownership of the holders but only pointing to the views.
 */
#include "ui/framework/FGUIMediator.h"

void FGUIMediator::AddDataBase(std::shared_ptr<DataBase> dataBase) {
    if (!dataBase) {
        return;
    }
    const DataBase& ref = *dataBase;
    _dataBases[std::type_index(typeid(ref))] = std::move(dataBase);
}

void FGUIMediator::AddSubLogicView(SubLogicView& view) {
    _subLogicViews[std::type_index(typeid(view))] = &view;
}

// Returns a copy, so a hook called while FGUIProxy loops over the result may attach or detach
// views.
std::vector<SubLogicView*> FGUIMediator::SubLogicViews() const {
    std::vector<SubLogicView*> views;
    views.reserve(_subLogicViews.size());
    for (const auto& [type, view] : _subLogicViews) {
        views.push_back(view);
    }
    return views;
}

std::vector<DataBase*> FGUIMediator::DataBases() const {
    std::vector<DataBase*> holders;
    holders.reserve(_dataBases.size());
    for (const auto& [type, holder] : _dataBases) {
        holders.push_back(holder.get());
    }
    return holders;
}
