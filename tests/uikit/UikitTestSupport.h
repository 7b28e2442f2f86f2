#pragma once

#include <string>
#include <utility>

#include "platform/uikit/PackageData.h"

namespace uitest {

using platform::uikit::ElementKind;
using platform::uikit::ItemData;
using platform::uikit::ItemType;
using platform::uikit::PackageData;
using platform::uikit::PartData;

inline PartData Part(std::string id, std::string name, ElementKind kind, float x = 0.0f,
                     float y = 0.0f, float width = 100.0f, float height = 40.0f) {
    PartData part;
    part.id = std::move(id);
    part.name = std::move(name);
    part.kind = kind;
    part.x = x;
    part.y = y;
    part.width = width;
    part.height = height;
    return part;
}

// A small package "Demo" (id "demo0001") with every kind of part:
//   Star (image), Spark (movie clip, 4 frames of 0.1 s), Btn_Ok (button: bg image, title
//   "OK", controller "button"), Row (component 200 x 50: label), Tab (radio button), and
//   Panel (1280 x 720):
//     0 Bg image, 1 Btn_Ok button titled "Go", 2 Caption text "Hello", 3 Icon loader showing
//     Star, 4 Items list of Row (200 x 120, two authored rows), 5 Spark movie clip, 6 Box group,
//     7 InBox text in Box shown only on page 1 of c1, 8 Name input (max 5), 9 Tab0 / 10 Tab1
//     radio buttons selecting pages 0 / 1 of c1;
//     controller c1 (a, b); transition t0 (0.5 s, fades Caption in), t1 (1 s, auto play).
inline PackageData DemoPackage() {
    PackageData data;
    data.id = "demo0001";
    data.name = "Demo";

    ItemData atlas;
    atlas.id = "atl0";
    atlas.name = "atlas0";
    atlas.type = ItemType::Atlas;
    atlas.file = "atlas0.png";
    atlas.width = 256;
    atlas.height = 256;
    data.items.push_back(atlas);

    ItemData star;
    star.id = "img1";
    star.name = "Star";
    star.type = ItemType::Image;
    star.atlas = "atl0";
    star.width = 32;
    star.height = 32;
    data.items.push_back(star);

    ItemData spark;
    spark.id = "mc1";
    spark.name = "Spark";
    spark.type = ItemType::MovieClip;
    spark.atlas = "atl0";
    spark.width = 16;
    spark.height = 16;
    spark.frameCount = 4;
    spark.interval = 0.1f;
    data.items.push_back(spark);

    ItemData button;
    button.id = "btn1";
    button.name = "Btn_Ok";
    button.extension = ElementKind::Button;
    button.width = 120;
    button.height = 40;
    PartData bg = Part("n0", "bg", ElementKind::Image, 0, 0, 120, 40);
    bg.url = "ui://demo0001img1";
    button.parts.push_back(bg);
    PartData title = Part("n1", "title", ElementKind::Text);
    title.text = "OK";
    button.parts.push_back(title);
    button.controllers.push_back({"button", {"up", "down"}, 0});
    data.items.push_back(button);

    ItemData row;
    row.id = "row1";
    row.name = "Row";
    row.width = 200;
    row.height = 50;
    PartData label = Part("n0", "label", ElementKind::Text);
    label.text = "row";
    row.parts.push_back(label);
    data.items.push_back(row);

    ItemData tab;
    tab.id = "tab1";
    tab.name = "Tab";
    tab.extension = ElementKind::Button;
    tab.buttonMode = platform::uikit::ButtonMode::Radio;
    tab.width = 80;
    tab.height = 30;
    data.items.push_back(tab);

    ItemData panel;
    panel.id = "pnl1";
    panel.name = "Panel";
    panel.width = 1280;
    panel.height = 720;
    PartData panelBg = Part("n0", "Bg", ElementKind::Image, 0, 0, 1280, 720);
    panelBg.url = "ui://demo0001img1";
    panel.parts.push_back(panelBg);
    PartData ok = Part("n1", "Btn_Ok", ElementKind::Button, 100, 200, 120, 40);
    ok.itemUrl = "ui://demo0001btn1";
    ok.text = "Go";
    panel.parts.push_back(ok);
    PartData caption = Part("n2", "Caption", ElementKind::Text, 10, 10);
    caption.text = "Hello";
    panel.parts.push_back(caption);
    PartData icon = Part("n3", "Icon", ElementKind::Loader, 0, 0, 32, 32);
    icon.url = "ui://demo0001img1";
    panel.parts.push_back(icon);
    PartData list = Part("n4", "Items", ElementKind::List, 0, 300, 200, 120);
    list.defaultItem = "ui://demo0001row1";
    list.listItems.push_back({"", "first", "", ""});
    list.listItems.push_back({"", "second", "", ""});
    panel.parts.push_back(list);
    PartData clip = Part("n5", "Spark", ElementKind::MovieClip, 0, 0, 16, 16);
    clip.url = "ui://demo0001mc1";
    clip.playing = false;
    panel.parts.push_back(clip);
    panel.parts.push_back(Part("n6", "Box", ElementKind::Group));
    PartData inBox = Part("n7", "InBox", ElementKind::Text);
    inBox.group = 6;
    inBox.gearController = 0;
    inBox.gearPages = {1};
    panel.parts.push_back(inBox);
    PartData name = Part("n8", "Name", ElementKind::TextInput);
    name.maxLength = 5;
    panel.parts.push_back(name);
    for (int i = 0; i < 2; ++i) {
        PartData t = Part("n" + std::to_string(9 + i), "Tab" + std::to_string(i),
                          ElementKind::Button, 400.0f + 90.0f * static_cast<float>(i), 10, 80, 30);
        t.itemUrl = "ui://demo0001tab1";
        t.relatedController = 0;
        t.relatedPage = i;
        panel.parts.push_back(t);
    }
    panel.controllers.push_back({"c1", {"a", "b"}, 0});
    platform::uikit::TransitionData fade;
    fade.name = "t0";
    fade.duration = 0.5f;
    fade.items.push_back(
        {2, platform::uikit::TransitionProperty::Alpha, 0.0f, 0.5f, 0.0f, 0.0f, 1.0f, 0.0f});
    panel.transitions.push_back(fade);
    platform::uikit::TransitionData loop;
    loop.name = "t1";
    loop.duration = 1.0f;
    loop.autoPlay = true;
    panel.transitions.push_back(loop);
    data.items.push_back(panel);
    return data;
}

}  // namespace uitest
