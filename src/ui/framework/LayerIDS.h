/*
 * Names the screen layers with digit strings and gathers them in one ordered array, so that a
 * screen key can name its layer.
 */
#pragma once

#include <array>
#include <string_view>

// The nine stacked layers, drawn in this order.
class LayerIDS {
public:
    static constexpr std::string_view View = "0";
    static constexpr std::string_view View1 = "1";
    static constexpr std::string_view View2 = "2";
    static constexpr std::string_view Pop = "3";
    static constexpr std::string_view Pop1 = "4";
    static constexpr std::string_view Pop2 = "5";
    static constexpr std::string_view Menu = "6";
    static constexpr std::string_view tips = "7";
    static constexpr std::string_view Loading = "8";

    // A new layer needs both a constant and a place here. The size is written by hand: a tenth
    // entry would not compile, while one too few would leave an empty id at the end.
    static constexpr std::array<std::string_view, 9> All = {View, View1, View2, Pop,    Pop1,
                                                            Pop2, Menu,  tips,  Loading};
};
