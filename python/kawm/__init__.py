"""The KaWm module inside a small host, as kawm-demo runs it.

A model file (the project's own JSON, IFC or glTF) is loaded and built in the host's database,
every model object given its world object; what the module answers about each object comes back
as Python values: placements as 4×4 NumPy arrays, structure as other objects.

    import kawm
    model = kawm.load("plant.json")
    pump = model["site/zone-a/pump-1"]
    pump.absolute()                 # 4×4, standard form
    pump.children("fixed")          # [<kawm.Object 'site/zone-a/motor-1' part 'Drive motor'>]
"""

import enum

from ._kawm import (
    Domain,
    InstanceManager,
    KeyHandle,
    Model,
    ModelError,
    Object,
    __version__,
    generate,
    load,
    loads,
)



class AttachmentType(enum.Enum):
    """How a world object is attached to its attachment parent: Object.children(type) takes one,
    or its name."""

    fixed = 1
    """Rigidly fixed to the parent."""
    hinged = 2
    """Turns about an axis of the parent."""
    sliding = 3
    """Moves along an axis of the parent."""
    resting = 4
    """Rests on the parent, held by gravity."""


__all__ = [
    "AttachmentType",
    "Domain",
    "InstanceManager",
    "KeyHandle",
    "Model",
    "ModelError",
    "Object",
    "__version__",
    "generate",
    "load",
    "loads",
]
