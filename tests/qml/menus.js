// What a menu lists, top to bottom: each entry's text, "\u2014" for a divider.
//
//   compare(Menus.entries(menu), ["Sort", "Largest First", …])
function entries(menu) {
    const texts = []
    for (let i = 0; i < menu.count; ++i) {
        const entry = menu.itemAt(i)
        texts.push(entry.text === undefined ? "\u2014" : entry.text)
    }
    return texts
}
