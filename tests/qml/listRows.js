// What a list view shows against what its model holds, for the tests of every list: each row
// in sight must be drawn by one delegate, whole (fully opaque, at full scale), in its row's
// place, showing that row's values; and nothing else that looks like a row may be painted in
// sight (a delegate left over from a removal, or a released one still drawn).
//
//   ListRows.exercise(testCase, view, [() => ListRows.type(testCase, field, "chrome"), …])
//   ListRows.verifyRows(testCase, view, {
//       key: "categoryId", keyRole: CacheCategoryListModel.IdRole,
//       shown: [ { role: CacheCategoryListModel.DisplayNameRole, child: "rowName", property: "text" },
//                { role: …IsSelectedRole, child: "rowCheckBox", property: "isOn" } ]
//   })
//
// `key` is the delegate's property that names its row and `keyRole` the model's role for it;
// each entry of `shown` reads `property` of the delegate's child named `child` (the delegate
// itself without `child`), or what `read(child)` returns, and expects the model's value of
// `role`, or `expect(value)` where the view shows the value in another form. `isRow(item)` may
// narrow which of the content's items count as rows (default: those with the `key` property).

// The first item named `name` under `item`, itself included.
function named(item, name) {
    if (item.objectName === name)
        return item
    const children = item.children || []
    for (let i = 0; i < children.length; ++i) {
        const found = named(children[i], name)
        if (found)
            return found
    }
    return null
}

// Every item named `name` under `item`, in tree order.
function allNamed(item, name) {
    let found = []
    const children = item.children || []
    for (let i = 0; i < children.length; ++i) {
        if (children[i].objectName === name)
            found.push(children[i])
        found = found.concat(allNamed(children[i], name))
    }
    return found
}

function inSight(view, item) {
    return item.y + item.height > view.contentY && item.y < view.contentY + view.height
}

function drawn(item) {
    return item.visible && item.opacity > 0
}

function describe(item, key) {
    return "'" + item[key] + "' at y " + Math.round(item.y)
}

function faults(view, spec) {
    const found = []
    const model = view.model
    const isRow = spec.isRow || (item => item[spec.key] !== undefined)
    const rows = []
    let checked = 0
    for (let i = 0; i < view.count; ++i) {
        const item = view.itemAtIndex(i)
        if (!item) {
            rows.push(null)
            continue
        }
        rows.push(item)
        if (!inSight(view, item))
            continue
        ++checked
        const at = "row " + i
        if (!item.visible)
            found.push(at + " is hidden")
        if (item.opacity !== 1)
            found.push(at + " is drawn at opacity " + item.opacity.toFixed(2))
        if (item.scale !== 1)
            found.push(at + " is drawn at scale " + item.scale.toFixed(2))
        const index = model.index(i, 0)
        const key = model.data(index, spec.keyRole)
        if (item[spec.key] !== key)
            found.push(at + " shows " + describe(item, spec.key) + " for '" + key + "'")
        for (const shown of spec.shown || []) {
            const target = shown.child ? named(item, shown.child) : item
            const value = model.data(index, shown.role)
            const expected = shown.expect ? shown.expect(value) : value
            const what = shown.child ? shown.child + "." + shown.property : shown.property || "the rows inside"
            if (!target) {
                found.push(at + " has no " + shown.child)
                continue
            }
            const actual = shown.read ? shown.read(target) : target[shown.property]
            if (actual !== expected)
                found.push(at + " shows " + what + " '" + actual + "' for '" + expected + "'")
        }
    }
    // A list that shows no row proves nothing.
    if (checked === 0)
        found.push("no row is in sight")
    // Rows stand in order, one under the other.
    let previous = null
    for (let i = 0; i < rows.length; ++i) {
        const item = rows[i]
        if (!item)
            continue
        if (previous && item.y < previous.y + previous.height - 0.5)
            found.push("row " + i + " at y " + Math.round(item.y) + " overlaps the row above it, which ends at "
                       + Math.round(previous.y + previous.height))
        previous = item
    }
    // Nothing but the rows' own delegates is painted as a row.
    const children = view.contentItem.children
    for (let i = 0; i < children.length; ++i) {
        const item = children[i]
        if (!isRow(item) || rows.indexOf(item) >= 0 || !drawn(item) || !inSight(view, item))
            continue
        found.push("a delegate that stands for no row is drawn: " + describe(item, spec.key)
                   + " at opacity " + item.opacity.toFixed(2))
    }
    return found
}

// The checks of a row drawn by ListRowFrame: its title, its size and its checkbox, from the
// model's roles of those numbers.
function frameRow(titleRole, sizeRole, selectedRole) {
    return [
        { role: titleRole, child: "rowName", property: "text" },
        { role: sizeRole, child: "rowSize", property: "text" },
        { role: selectedRole, child: "rowCheckBox", property: "isOn" }
    ]
}

// Runs each of `steps` one frame after the one before, so that every change lands while the
// rows still move from the last.
function exercise(testCase, view, steps) {
    for (const step of steps) {
        step()
        testCase.waitForRendering(view)
    }
}

// Waits until the transitions have ended and every row is drawn as `faults` wants it, and fails
// with what is wrong otherwise. The end is seen in the rows themselves: Qt 6.4 can leave a
// view's transitions marked running for good once one of them was interrupted.
function verifyRows(testCase, view, spec) {
    const shown = { get faults() { return faults(view, spec) } }
    testCase.tryCompare(shown, "faults", [], 10000, "what the list draws against its model")
}

// Types `word` into `field` a key at a time, a frame apart, as a user does.
function type(testCase, field, word) {
    field.forceActiveFocus()
    for (const key of word) {
        testCase.keyClick(key)
        testCase.waitForRendering(field)
    }
}

// Empties `field` a Backspace at a time, a frame apart.
function erase(testCase, field) {
    field.forceActiveFocus()
    field.cursorPosition = field.text.length
    while (field.text.length > 0) {
        testCase.keyClick(Qt.Key_Backspace)
        testCase.waitForRendering(field)
    }
}
